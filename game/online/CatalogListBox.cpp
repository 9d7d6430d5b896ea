// The catalog list's cell tool tips and cell drawing; its fonts and icons are looked up by name once a process.
#include "game/online/CatalogListBox.h"

#include "engine/frames/SequenceList.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JHeader.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogList.h"
#include "game/online/CatalogWindow.h"

namespace {

// An entry looked up once and remembered by its index, so that a list loaded again never leaves a stale pointer;
// -1 when the data have no such entry, and the list then draws the cell its own way.
template <typename List> auto* RememberedEntry(List& list, const char* name, int& index, bool& lookedUp) {
    if (!lookedUp) {
        index = list.Find(name);
        lookedUp = true;
    }
    return index >= 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

CFont* CellFont(ECatalogCellLook look) {
    static int s_Indexes[2] = {-1, -1};
    static bool s_LookedUp[2] = {false, false};
    const int which = look == ECatalogCellLook::kRatedFont ? 0 : 1;
    return RememberedEntry(GetFontList(), which == 0 ? "Catalog Rated" : "Catalog Prerelease", s_Indexes[which],
                           s_LookedUp[which]);
}

CSequence* CellIcon(ECatalogCellLook look) {
    static int s_Indexes[2] = {-1, -1};
    static bool s_LookedUp[2] = {false, false};
    const int which = look == ECatalogCellLook::kZenthariIcon ? 0 : 1;
    return RememberedEntry(GetSequenceList(), which == 0 ? "IconZenthari" : "IconEmberwastes", s_Indexes[which],
                           s_LookedUp[which]);
}

} // namespace

CCatalogListBox::CCatalogListBox(CCatalogWindow* window, CVirtualArray* view)
    : CJListBox(window, view, nullptr, 0, 1), m_Window(window) {}

CJString CCatalogListBox::GetCellToolTip(int row, int column) {
    const CCatalogLineFromServer* line = m_Header != nullptr ? m_Window->GetLineOfRow(row) : nullptr;
    if (line == nullptr || column < 0 || column >= m_Header->GetColumnCount())
        return CJString();
    return MakeCatalogCellToolTip(*line, m_Header->GetColumnData(column));
}

void CCatalogListBox::DrawCell(CFrameInterface* frame, int row, int column, int x, int y, const CJString& text) {
    const CCatalogLineFromServer* line = m_Header != nullptr ? m_Window->GetLineOfRow(row) : nullptr;
    if (line != nullptr && column >= 0 && column < m_Header->GetColumnCount()) {
        const ECatalogCellLook look = ChooseCatalogCellLook(*line, m_Header->GetColumnData(column));
        switch (look) {
        case ECatalogCellLook::kRatedFont:
        case ECatalogCellLook::kPrereleaseFont:
            if (CFont* font = CellFont(look)) {
                DrawCellText(frame, column, x, y, text, font);
                return;
            }
            break;
        case ECatalogCellLook::kZenthariIcon:
        case ECatalogCellLook::kEmberwastesIcon:
            if (CSequence* icon = CellIcon(look)) {
                const int half = GetRowHeight() / 2;
                icon->DrawAtTime(frame, x + 2 + half, y - 1 + half);
                return;
            }
            break;
        case ECatalogCellLook::kListFont:
            break;
        }
    }
    CJListBox::DrawCell(frame, row, column, x, y, text);
}
