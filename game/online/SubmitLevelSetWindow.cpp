// The level-set submission window and its request. The set is saved before it is sent, and a refused or failed
// submission leaves it as it is, with the service's reason shown.
#include "game/online/SubmitLevelSetWindow.h"

#include "engine/editors/ObjectEditor.h"
#include "engine/files/FileListList.h"
#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/Command.h"
#include "engine/shapes/FontOverlayTextDrawer.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JMessageBox.h"
#include "game/bricks/BrickLayout.h"
#include "game/editor/BrickLayoutEditorWindow.h"
#include "game/editor/RoundValidation.h"
#include "game/menus/MenuPage.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/CatalogWindow.h"
#include "game/online/WebTransfer.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <cmath>

namespace {

CLocalizedString s_SuccessTitle("Success");
CLocalizedString s_SuccessText("You have successfully submitted your levelset.  Your levelset will be reviewed and "
                               "made available to the public within two or three working days.");
CLocalizedString s_ErrorTitle("Error");
CLocalizedString s_Ready("Ready");
CLocalizedString s_Sending("Sending....Please Wait...");
CLocalizedString s_Waiting("Waiting for reply....Please wait....");
CLocalizedString s_NoAuthor("Please fill in an author name.");
CLocalizedString s_NoDescription("Please fill in a description.");
CLocalizedString s_NoCover("Please select a valid cover level.");
CLocalizedString s_WhatTestingIs("To test a level, play it above Kids, no cheats: finish within 5 minutes, find every "
                                 "ring.");
CLocalizedString s_RingsNeeded("5 rings every level needs.",
                               "Level-set submission: after \"Level N has M of the \", for a level with too few rings");
CLocalizedString s_ElsewhereURL("The service's submission address is not on the catalog's server; nothing was sent.");

// The second display name of a brick layout round; a missing round or a round of any other class
// gives an empty name, which the cover line then shows as blank.
CJString RoundDisplayName(CRoundSet& set, int index) {
    CObject* round = set.GetRound(index);
    if (round != nullptr && round->IsKindOf(CBrickLayout::SGetClassInfo()))
        return static_cast<CBrickLayout*>(round)->m_DisplayName[1];
    return CJString();
}

// The break goes only between two non-empty pieces, so the text never starts with or doubles a
// break: "" then "A" gives "A", then "B" gives "A\r\nB", and an empty line adds nothing.
void AppendLine(CJString& text, const CJString& line) {
    if (text.IsNotEmpty() && line.IsNotEmpty())
        text += "\r\n";
    text += line;
}

} // namespace

// ---- the request ----

CWebTransfer* CreateLevelSetSubmission(const CJString& filePath) {
    // The file part is given only the path, and libcurl reads the file when the request is sent,
    // which is why SendSubmission saves the set before it creates this request.
    auto* transfer = new CWebTransfer();
    AddCommonWebFormFields(*transfer);
    transfer->AddFormString("ispostback", "1");
    transfer->AddFormString("ResponseFormat", "Property");
    transfer->AddFormString("email", SessionIDToSend());
    transfer->AddFormFile("file", filePath.GetText());
    return transfer;
}

bool StartLevelSetSubmission(CWebTransfer& transfer, CJString& error) {
    const CJString url = GetURLDirectory()->m_SubmitURL;
    const CJString origin = GetURLOrigin(url);
    // An empty origin means the address could not be parsed; it is refused here so that two
    // unparsable addresses never compare as the same site.
    if (origin.IsEmpty() || origin.Compare(GetURLOrigin(GetCatalogURL())) != 0) {
        error = s_ElsewhereURL;
        return false;
    }
    StartServiceRequest(transfer, url);
    return true;
}

// For example "ERROR: No author<br>ERROR: No cover" becomes "No author\r\nNo cover"; every
// occurrence is replaced, not only the first.
CJString MakeSubmissionErrorText(const CJString& serviceText) {
    CJString text(serviceText);
    text.ReplaceAll(CJString("<br>"), CJString("\r\n"));
    text.ReplaceAll(CJString("ERROR: "), CJString());
    return text;
}

// ---- the window ----

CSubmitLevelSetWindow::CSubmitLevelSetWindow(CJWindow* parent) : CJWindow(parent) {
    // The submit button is stored before UpdateStatus runs, so it starts disabled unless the
    // selected set already passes Validate.
    SetSize(800, 600);
    SetModal(true);
    m_Page = CMenuPage::Get(kPageName);
    CMenuPage::AddButton(this, m_Page, kPageName, "Edit",
                         new CObjectFunctionCommand<CSubmitLevelSetWindow>(this, &CSubmitLevelSetWindow::OnEdit));
    m_SubmitButton =
        CMenuPage::AddButton(this, m_Page, kPageName, "Submit",
                             new CObjectFunctionCommand<CSubmitLevelSetWindow>(this, &CSubmitLevelSetWindow::Submit));
    CMenuPage::AddButton(this, m_Page, kPageName, "Cancel",
                         new CObjectFunctionCommand<CSubmitLevelSetWindow>(this, &CSubmitLevelSetWindow::OnCancel));
    UpdateStatus();
}

// Either pointer may be null here, which delete allows.
CSubmitLevelSetWindow::~CSubmitLevelSetWindow() {
    // Deleting a transfer abandons its request.
    delete m_Transfer;
    delete m_CatalogTransfer;
}

// The set-wide checks come first and are always listed; the per-level lines stop once kMaxProblems
// lines have been added, so a set with many bad levels gives at most ten problems plus the testing
// hint.
CJString CSubmitLevelSetWindow::Validate(CRoundSet& roundSet) {
    CJString text;
    int problems = 0;
    auto add = [&](const CJString& line) {
        AppendLine(text, line);
        ++problems;
    };
    if (roundSet.GetAuthor().IsEmpty())
        add(s_NoAuthor);
    if (roundSet.GetDescription().IsEmpty())
        add(s_NoDescription);
    const int rounds = roundSet.GetRoundCount();
    // The cover index is unsigned and must name an existing round: with 5 rounds, index 5 fails,
    // and with no rounds any index fails.
    if (roundSet.m_RoundToGetImageFrom >= static_cast<uint32_t>(rounds))
        add(s_NoCover);
    bool untestedListed = false;
    for (int i = 0; i < rounds && problems < kMaxProblems; ++i) {
        CObject* object = roundSet.GetRound(i);
        if (object == nullptr || !object->IsKindOf(CBrickLayout::SGetClassInfo()))
            continue;
        auto* round = static_cast<CBrickLayout*>(object);
        // Every level offers its rings, as the palette's "Missing Rings" warning asks (an empty level's records
        // match its empty layout, so its rings would otherwise count as found).
        CRingCounter rings;
        rings.Run(round);
        if (!rings.Passed()) {
            CJString line;
            line.Format("Level %d has %d of the ", i + 1,
                        static_cast<int>(rings.m_PlacedRings + rings.m_GeneratedRings + rings.m_ChangeSelfRings));
            line += s_RingsNeeded;
            add(line);
        }
        CJString untested;
        // The ring line above may already have reached the limit, so it is checked again here; a
        // true result from GetUntestedParts skips the level, otherwise the parts it wrote into
        // untested are listed.
        if (problems >= kMaxProblems || round->GetUntestedParts(&untested))
            continue;
        CJString line;
        line.Format("Level %d has untested ", i + 1);
        line += untested;
        add(line);
        // The hint added after the loop goes through AppendLine rather than add, so it is not
        // counted against kMaxProblems.
        untestedListed = true;
    }
    // What makes a level tested is told once, after the levels, so that the author knows what to do.
    if (untestedListed)
        AppendLine(text, s_WhatTestingIs);
    return text;
}

// A running catalog fetch takes precedence over a running submission, and both over validation;
// only the validation branch can enable the button. With no set selected and nothing running, the
// status keeps its previous text and the button is disabled.
void CSubmitLevelSetWindow::UpdateStatus() {
    bool ready = false;
    if (m_CatalogTransfer != nullptr) {
        m_Status = s_Sending;
        // A catalog fetch always shows a fixed 0%, since its progress is not read.
        m_Status.AppendFormat("%d%%", 0);
    } else if (m_Transfer != nullptr) {
        const float fraction = m_Transfer->GetUploadFraction();
        if (fraction >= 1.0f) {
            m_Status = s_Waiting;
        } else {
            m_Status = s_Sending;
            // For example a fraction of 0.456 rounds to 46 and shows "Sending....Please
            // Wait...46%"; an upload whose total is not yet known reports 0.
            m_Status.AppendFormat("%d%%", static_cast<int>(std::lround(fraction * 100)));
        }
    } else if (CRoundSet* set = GetSelectedRoundSet()) {
        m_Status = Validate(*set);
        ready = m_Status.IsEmpty();
        if (ready)
            m_Status = s_Ready;
    }
    if (m_SubmitButton != nullptr)
        m_SubmitButton->SetEnabled(ready);
}

// Polling may run OnCatalogReceived, which deletes the catalog transfer and may create m_Transfer;
// because m_Transfer is checked after that poll, a submission started there is polled in the same
// update.
void CSubmitLevelSetWindow::Update(float seconds) {
    if (m_CatalogTransfer != nullptr && !IsCloseRequested())
        m_CatalogTransfer->Poll();
    if (m_Transfer != nullptr && !IsCloseRequested())
        m_Transfer->Poll();
    // Last: a window asked to close goes inside it.
    CJWindow::Update(seconds);
}

void CSubmitLevelSetWindow::Draw(CFrameInterface* frame) {
    CTextSubstitutionList substitutions;
    if (CRoundSet* set = GetSelectedRoundSet()) {
        CJString name;
        GetRoundSetDisplayName(name, GetSelectedRoundSetIndex());
        substitutions.AddString(CJString("%s[LevelSetName]"), name);
        substitutions.AddString(CJString("%s[Author]"), set->GetAuthor());
        substitutions.AddString(CJString("%s[Description]"), set->GetDescription());
        const int rounds = set->GetRoundCount();
        substitutions.AddInt(CJString("%s[Levels]"), rounds);
        CJString cover;
        if (rounds > 0) {
            const int c =
                std::min(static_cast<int>(std::min<uint32_t>(set->m_RoundToGetImageFrom, 0x7FFFFFFF)), rounds - 1);
            CJString number;
            number.Format("%d - ", c + 1);
            // The round's name may be of any length: what fits of it on the page's line.
            cover = FitValueToOverlayLine(m_Page, "Cover", "%s[CoverLevel]", RoundDisplayName(*set, c), substitutions,
                                          GetWidth(), number);
        }
        substitutions.AddString(CJString("%s[CoverLevel]"), cover);
    }
    // The status is recomputed on every draw, so the upload percentage and the validation problems
    // follow edits and progress without any other trigger.
    UpdateStatus();
    substitutions.AddString(CJString("%s[Status]"), m_Status);
    if (m_Page != nullptr)
        m_Page->DrawInto(frame, &substitutions, false);
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
}

void CSubmitLevelSetWindow::Submit() {
    // A second press while a fetch or submission is running does nothing.
    if (m_Transfer != nullptr || m_CatalogTransfer != nullptr)
        return;
    UpdateStatus();
    CRoundSet* set = GetSelectedRoundSet();
    // The set counts as ready only when the freshly computed status is exactly the "Ready" text,
    // because Validate's problem list never equals it.
    if (set == nullptr || m_Status.Compare(CJString(s_Ready)) != 0)
        return;
    // Nothing goes out before the player has agreed to connect in this run, with the catalog's own prompt.
    if (!IsCatalogOnline()) {
        // OnConnect marks the catalog online and calls Submit again, so every check above runs
        // once more before anything is sent.
        ShowModal(MakeConnectPrompt(
                      this, false, nullptr,
                      new CObjectFunctionCommand<CSubmitLevelSetWindow>(this, &CSubmitLevelSetWindow::OnConnect)),
                  kPlaceCentered);
        return;
    }
    // The submission address and the session id come with the catalog: fetched first when they did not come in
    // this run, or do not stand on the catalog's server.
    const CJString origin = GetURLOrigin(GetURLDirectory()->m_SubmitURL);
    // A catalog fetched from the server can still leave the submit address on another site; in
    // that case SendSubmission's start is refused with s_ElsewhereURL and nothing is sent.
    if (!CCatalog::GetInstance().IsLoadedFromServer() || origin.IsEmpty() ||
        origin.Compare(GetURLOrigin(GetCatalogURL())) != 0) {
        m_CatalogTransfer = CreateCatalogRequest();
        m_CatalogTransfer->SetCompletionCommand(
            new CObjectFunctionCommand<CSubmitLevelSetWindow>(this, &CSubmitLevelSetWindow::OnCatalogReceived));
        StartCatalogRequest(*m_CatalogTransfer);
        return;
    }
    SendSubmission();
}

void CSubmitLevelSetWindow::OnConnect() {
    SetCatalogOnline();
    Submit();
}

void CSubmitLevelSetWindow::OnCatalogReceived() {
    CCatalog& catalog = CCatalog::GetInstance();
    catalog.ReceiveReply(*m_CatalogTransfer);
    // The completion runs last inside the transfer's poll, so the transfer may go here.
    delete m_CatalogTransfer;
    m_CatalogTransfer = nullptr;
    const CWebResponse* reply = catalog.GetResponse();
    if (reply != nullptr && reply->m_Success) {
        SendSubmission();
        return;
    }
    const CWebResponse* failure = reply;
    // With no response at all, the error box is shown with empty text.
    ShowModal(new CJMessageBox(this, s_ErrorTitle,
                               failure != nullptr ? MakeSubmissionErrorText(failure->m_ErrorMessage) : CJString()),
              kPlaceCentered);
}

void CSubmitLevelSetWindow::SendSubmission() {
    CRoundSet* set = GetSelectedRoundSet();
    if (set == nullptr)
        return;
    CJString path;
    // The path is taken before saving, so the request posts the file just written under the
    // selected set's path.
    GetSelectedRoundSetFilePath(path);
    if (!SaveObject(set)) {
        MessageBox(s_ErrorTitle, CJString("The level set could not be saved; nothing was sent."));
        return;
    }
    m_Transfer = CreateLevelSetSubmission(path);
    m_Transfer->SetCompletionCommand(
        new CObjectFunctionCommand<CSubmitLevelSetWindow>(this, &CSubmitLevelSetWindow::OnReply));
    CJString error;
    // A refused start leaves m_Transfer null again, so the next UpdateStatus re-enables the button
    // for another try.
    if (!StartLevelSetSubmission(*m_Transfer, error)) {
        delete m_Transfer;
        m_Transfer = nullptr;
        MessageBox(s_ErrorTitle, error);
    }
}

void CSubmitLevelSetWindow::OnReply() {
    // The response is a new object owned here: its fields are copied out before it is deleted.
    CWebResponse* reply = m_Transfer->GetResponse();
    const bool success = reply != nullptr && reply->m_Success;
    const CJString error = reply != nullptr ? MakeSubmissionErrorText(reply->m_ErrorMessage) : CJString();
    delete reply;
    // The completion runs last inside the transfer's poll, so the transfer may go here.
    delete m_Transfer;
    m_Transfer = nullptr;
    if (success) {
        // The success box goes to the parent when there is one, so it stays on screen after this
        // window closes.
        CJWindow* owner = GetParent() != nullptr ? GetParent() : this;
        auto* box = new CJMessageBox(owner, s_SuccessTitle, s_SuccessText);
        owner->ShowModal(box, kPlaceCentered);
        RequestClose();
        return;
    }
    auto* box = new CJMessageBox(this, s_ErrorTitle, error);
    ShowModal(box, kPlaceCentered);
}

void CSubmitLevelSetWindow::OnEdit() {
    RequestClose();
    // The set's properties start a history of their own: Back must not lead to what was edited before sharing.
    GetObjectEditorHistory().Clear();
    if (CBrickLayoutEditorWindow* editor = GetCurrentLevelEditor())
        editor->EditRoundSetProperties();
}

void CSubmitLevelSetWindow::OnCancel() {
    RequestClose();
}

// Without a screen nothing is made; otherwise the returned window is already shown modally.
CSubmitLevelSetWindow* OpenSubmitLevelSetWindow(CJWindow* screen) {
    if (screen == nullptr)
        return nullptr;
    auto* window = new CSubmitLevelSetWindow(screen);
    screen->ShowModal(window, kPlaceCentered);
    return window;
}
