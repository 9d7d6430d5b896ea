// The window through which a level maker shares the selected level set with the catalog service: it shows the
// set, lists what still keeps it from being shared, and only when nothing does posts the saved file to the
// service's "Submit URL", showing the service's answer.
#pragma once

#include "engine/ui/JWindow.h"

class CFrameOverlayOptions;
class CJButton;
class CRoundSet;
class CWebTransfer;

// The submission request for the saved set file, not started: the common form fields, "ispostback",
// "ResponseFormat", "email" (the profile's session id) and the file part.
CWebTransfer* CreateLevelSetSubmission(const CJString& filePath);
// Starts it on the URL directory's "Submit URL", which must stand on the configured catalog's scheme, host and
// port: a submission carries the session id and the player's work, and goes nowhere else. False (nothing sent,
// the reason in error) otherwise.
bool StartLevelSetSubmission(CWebTransfer& transfer, CJString& error);
// The service's error text as the player reads it: "<br>" breaks the line, the "ERROR: " prefixes go.
CJString MakeSubmissionErrorText(const CJString& serviceText);

class CSubmitLevelSetWindow : public CJWindow {
public:
    static constexpr const char* kPageName = "Submit LevelSet";
    static constexpr int kMaxProblems = 10;

    explicit CSubmitLevelSetWindow(CJWindow* parent);
    ~CSubmitLevelSetWindow() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;

    // The problems that keep the set from being shared, one a line; empty when there are none.
    static CJString Validate(CRoundSet& roundSet);
    // Asks to connect first when the player has not agreed to in this run, and fetches the catalog (the service's
    // addresses and session) when it did not come in this run; the submission follows.
    void Submit();
    void OnConnect();
    void OnCatalogReceived();
    void OnReply();
    void OnEdit();
    void OnCancel();

    CJButton* GetSubmitButton() const { return m_SubmitButton; }
    CWebTransfer* GetTransfer() const { return m_Transfer; }
    CWebTransfer* GetCatalogTransfer() const { return m_CatalogTransfer; }
    // The status line as the last draw showed it.
    const CJString& GetStatus() const { return m_Status; }
    // Recomputes the status and the submit button's state (every draw does).
    void UpdateStatus();

private:
    CFrameOverlayOptions* m_Page = nullptr;
    CJButton* m_SubmitButton = nullptr;
    CWebTransfer* m_Transfer = nullptr;
    // The catalog request made before a submission when the catalog did not come in this run.
    CWebTransfer* m_CatalogTransfer = nullptr;
    CJString m_Status;

    void SendSubmission();
};

// The level editor's "Share LevelSet": the window, modal and centred over the screen.
CSubmitLevelSetWindow* OpenSubmitLevelSetWindow(CJWindow* screen);
