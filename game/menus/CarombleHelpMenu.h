// The help menu: a full-screen page screen that turns the help pages listed in "Help Menu Options". The structure
// page (frame, page numbers and the Done, Next and Previous buttons) lies under every help page. The pause and
// options menus open it in their place.
#pragma once

#include "engine/ui/MenuWindow.h"

class CFrameOverlayOptions;
class CHelpMenuOptions;
class CJButton;
class CTextSubstitutionList;

class CCarombleHelpMenu : public CMenuWindow {
public:
    explicit CCarombleHelpMenu(CJWindow* parent);

    int OnChildNotify(CJWindow* child, int code) override;
    void Draw(CFrameInterface* frame) override;

    // "%d[pagenumber]", "%d[numpages]" and "%d[showpagenumbers]" for the page shown.
    void AddPageSubstitutions(CTextSubstitutionList& substitutions) const;

    int GetPageIndex() const { return m_PageIndex; }
    int GetPageCount() const;
    CJButton* GetDoneButton() const { return m_Done; }
    CJButton* GetNextButton() const { return m_Next; }
    CJButton* GetPreviousButton() const { return m_Previous; }

private:
    void NextPage();
    void PreviousPage();
    static CFrameOverlayOptions* PageAt(int32_t listIndex);

    CHelpMenuOptions* m_Options = nullptr;
    CFrameOverlayOptions* m_Structure = nullptr;
    CJButton* m_Done = nullptr;
    CJButton* m_Next = nullptr;
    CJButton* m_Previous = nullptr;
    int m_PageIndex = 0;
};
