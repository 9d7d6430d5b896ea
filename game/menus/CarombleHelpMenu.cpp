// The help menu: its buttons from the structure page, the page turning and the drawing of both pages.
#include "game/menus/CarombleHelpMenu.h"

#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/ui/JButton.h"
#include "game/menus/HelpMenuOptions.h"
#include "game/menus/MenuPage.h"

namespace {

CLocalizedString s_Title("Help And Information");
constexpr const char* kStructurePageName = "Help Menu Options: Structure Overlay";

} // namespace

// Resolves an index into the global frame-overlay options list; a negative or out-of-range index
// gives null.
CFrameOverlayOptions* CCarombleHelpMenu::PageAt(int32_t listIndex) {
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    return listIndex >= 0 && listIndex < pages.GetCount() ? pages.GetAt(listIndex) : nullptr;
}

CCarombleHelpMenu::CCarombleHelpMenu(CJWindow* parent) : CMenuWindow(parent, s_Title) {
    m_Options = GetHelpMenuOptions();
    // Without help options there is no structure page and GetPageCount is 0, so Next and Previous
    // are not made.
    m_Structure = m_Options ? PageAt(m_Options->m_StructureOverlay) : nullptr;
    SetSize(800, 600);
    // Without a command, the buttons report their clicks to OnChildNotify.
    m_Done = CMenuPage::AddButton(this, m_Structure, kStructurePageName, "DoneButton", nullptr);
    if (GetPageCount() >= 2) {
        m_Next = CMenuPage::AddButton(this, m_Structure, kStructurePageName, "NextButton", nullptr);
        m_Previous = CMenuPage::AddButton(this, m_Structure, kStructurePageName, "PrevButton", nullptr);
        // The first page is shown first, so there is no previous page yet; with fewer than two
        // pages Next and Previous stay null and never match a notifying child.
        if (m_Previous)
            m_Previous->SetEnabled(false);
    }
    SetDefaultButton(m_Done);
    SetCancelButton(m_Done);
}

int CCarombleHelpMenu::GetPageCount() const {
    return m_Options ? static_cast<int>(m_Options->m_PageFrameOverlays.GetCount()) : 0;
}

int CCarombleHelpMenu::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child) {
        if (child == m_Done) {
            RequestClose();
            return 0;
        }
        if (child == m_Next) {
            NextPage();
            return 0;
        }
        if (child == m_Previous) {
            PreviousPage();
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

// With three pages, last is 2: going from 0 to 1 enables Previous, from 1 to 2 also disables Next,
// and a further call returns at once; with no pages last is -1 and nothing changes.
void CCarombleHelpMenu::NextPage() {
    const int last = GetPageCount() - 1;
    if (m_PageIndex >= last)
        return;
    ++m_PageIndex;
    if (m_Previous)
        m_Previous->SetEnabled(true);
    if (m_Next && m_PageIndex >= last)
        m_Next->SetEnabled(false);
}

void CCarombleHelpMenu::PreviousPage() {
    if (m_PageIndex <= 0)
        return;
    --m_PageIndex;
    if (m_Next)
        m_Next->SetEnabled(true);
    if (m_Previous && m_PageIndex <= 0)
        m_Previous->SetEnabled(false);
}

void CCarombleHelpMenu::AddPageSubstitutions(CTextSubstitutionList& substitutions) const {
    const int count = GetPageCount();
    // The page number is 1-based, and the show flag is 1 only when there is more than one page.
    substitutions.AddInt(CJString("%d[pagenumber]"), m_PageIndex + 1);
    substitutions.AddInt(CJString("%d[numpages]"), count);
    substitutions.AddInt(CJString("%d[showpagenumbers]"), count > 1 ? 1 : 0);
}

void CCarombleHelpMenu::Draw(CFrameInterface* frame) {
    CTextSubstitutionList substitutions;
    AddPageSubstitutions(substitutions);
    if (m_Structure)
        m_Structure->DrawInto(frame, &substitutions, false);
    // The page list holds indices into the global options list, resolved by PageAt; the help page
    // gets no substitutions and is drawn over the structure page, and the child windows come last,
    // layer 0 before layer 1.
    if (m_Options && m_PageIndex < GetPageCount())
        if (CFrameOverlayOptions* page = PageAt(m_Options->m_PageFrameOverlays[static_cast<size_t>(m_PageIndex)]))
            page->DrawInto(frame, nullptr, false);
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
}
