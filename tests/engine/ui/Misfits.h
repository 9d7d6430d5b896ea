// What does not fit a window, for the fit tests of the toolkit, the editors and the game's windows: a window off
// the screen, a child cut by its window, siblings over each other, and texts wider than the control that shows
// them (a one-line label, a button's caption, a menu entry, a combo box's choice, a header's column title).
#pragma once

#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/JHeader.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/JScrollBar.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/JWindow.h"

#include <algorithm>
#include <string>
#include <typeinfo>

namespace misfits {

inline std::string Name(CJWindow* w) {
    std::string text = w->GetTextChars() != nullptr ? w->GetTextChars() : "";
    return std::string(typeid(*w).name()) + " \"" + text + "\"";
}

inline std::string Describe(const CIntRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

inline int TextWidth(CJWindow* w, const CJString& text) {
    CFont* font = w->GetFont();
    return font != nullptr && text.IsNotEmpty() ? font->GetTextWidth(text) : 0;
}

// The text a control cannot show whole, one line each.
inline std::string DescribeCutText(CJWindow* w) {
    std::string problems;
    auto cut = [&](const std::string& what, int needed, int room) {
        if (needed > room)
            problems += Name(w) + ": " + what + " needs " + std::to_string(needed) + " pixels and has " +
                        std::to_string(room) + "\n";
    };
    if (auto* header = dynamic_cast<CJHeader*>(w)) {
        for (int i = 0; i < header->GetColumnCount(); ++i) {
            const CJHeaderColumn* column = header->GetColumn(i);
            if (column->m_Image != nullptr || column->m_Font == nullptr || column->m_Title.IsEmpty() ||
                !column->m_ClipTitle)
                continue;
            cut("column \"" + std::string(column->m_Title.GetText()) + "\"",
                column->m_Font->GetTextWidth(column->m_Title) + header->GetTextMargin(), column->m_Width);
        }
    } else if (auto* combo = dynamic_cast<CJComboBox*>(w)) {
        CJListBox* field = combo->GetField();
        const CJString chosen = combo->GetSelectedText();
        if (field != nullptr && chosen.IsNotEmpty())
            cut("the choice \"" + std::string(chosen.GetText()) + "\"",
                TextWidth(field, chosen) + 2 * field->GetCellMargin(), field->GetWidth());
    } else if (auto* label = dynamic_cast<CJStatic*>(w)) {
        const std::string text = w->GetTextChars() != nullptr ? w->GetTextChars() : "";
        if (!label->m_MultiLine && label->m_WrapWidth < 0 && text.find('\n') == std::string::npos)
            cut("its text", TextWidth(w, w->GetText()), w->GetWidth());
    } else if (dynamic_cast<CJTextMenuItem*>(w) != nullptr) {
        cut("its entry", TextWidth(w, w->GetText()) + 2 * w->GetBevelWidth(), w->GetWidth());
    } else if (typeid(*w) == typeid(CJButton)) {
        cut("its caption", TextWidth(w, w->GetText()), w->GetWidth());
    }
    return problems;
}

inline bool IsWindowOfItsOwn(CJWindow* w) {
    return w->IsModal() || dynamic_cast<CJFrameWindow*>(w) != nullptr;
}

// What may stand over a sibling by design: the resize grip on a frame's corner, and a scrolled pane's scroll bars
// (the content moves under them).
inline bool MayOverlap(CJWindow* w) {
    return dynamic_cast<CJResize*>(w) != nullptr || dynamic_cast<CJScrollBar*>(w) != nullptr;
}

// The children of one window: cut by it, over each other, or with cut texts.
inline std::string DescribeChildren(CJWindow* window) {
    std::string problems;
    for (CJWindow* child = window->GetFrontChild(); child != nullptr; child = child->GetNextSibling()) {
        if (!child->IsVisible())
            continue;
        const CIntRect& r = child->GetRect();
        // Children stand in the window's own coordinates (its title and border included); a scrolled pane holds
        // what its scroll extent holds. Frame buttons (close, transparency, resize grip) stand on the border.
        const CJWindowScrollInfo* scroll = window->GetScrollInfoIfAny();
        const int right = std::max(window->GetWidth(), scroll != nullptr ? scroll->m_ContentWidth : 0);
        const int bottom = std::max(window->GetHeight(), scroll != nullptr ? scroll->m_ContentHeight : 0);
        if (r.left < 0 || r.top < 0 || r.right > right || r.bottom > bottom)
            problems += Name(child) + " at " + Describe(r) + " is cut by " + Name(window) + " (" +
                        std::to_string(right) + "x" + std::to_string(bottom) + ")\n";
        // A window of its own (a dialog, a box, a pop-up) stands over the controls on purpose, and a combo box's
        // field and arrow button share their edge.
        if (IsWindowOfItsOwn(child) || MayOverlap(child) || dynamic_cast<CJComboBox*>(window) != nullptr)
            continue;
        for (CJWindow* other = child->GetNextSibling(); other != nullptr; other = other->GetNextSibling()) {
            if (!other->IsVisible() || IsWindowOfItsOwn(other) || MayOverlap(other))
                continue;
            CIntRect both;
            if (both.Intersect(r, other->GetRect()))
                problems += Name(child) + " at " + Describe(r) + " overlaps " + Name(other) + " at " +
                            Describe(other->GetRect()) + "\n";
        }
        problems += DescribeCutText(child);
    }
    // A pane's vertical scroll bar stands over the whole height of its view: content as far right as the bar runs
    // under it at some scroll position.
    for (CJWindow* bar = window->GetFrontChild(); bar != nullptr; bar = bar->GetNextSibling()) {
        if (!bar->IsVisible() || dynamic_cast<CJScrollBar*>(bar) == nullptr || bar->GetHeight() <= bar->GetWidth())
            continue;
        for (CJWindow* child = window->GetFrontChild(); child != nullptr; child = child->GetNextSibling())
            if (child->IsVisible() && !MayOverlap(child) && !IsWindowOfItsOwn(child) &&
                child->GetRect().right > bar->GetRect().left && child->GetRect().left < bar->GetRect().right)
                problems += Name(child) + " at " + Describe(child->GetRect()) + " runs under the scroll bar at " +
                            Describe(bar->GetRect()) + "\n";
    }
    return problems;
}

inline std::string DescribeOffScreen(CJWindow* window, int width, int height) {
    const CIntRect screen = window->GetScreenRect();
    if (screen.left < 0 || screen.top < 0 || screen.right > width || screen.bottom > height)
        return Name(window) + " at " + Describe(screen) + " leaves the screen\n";
    return {};
}

} // namespace misfits

// What does not fit a window: the window when it sticks out of the screen rectangle (0, 0, width, height), each
// visible child that sticks out of the window, each pair of visible sibling children that overlap, and each child
// whose text is wider than it shows; one line each, empty when everything fits. Scrolled panes are measured by their
// scroll extent, not cut to their view.
inline std::string DescribeMisfits(CJWindow* window, int width = 800, int height = 600) {
    return misfits::DescribeOffScreen(window, width, height) + misfits::DescribeChildren(window);
}

// The same over the window's whole tree: the window on the screen, and at every visible window within it, its
// children.
inline std::string DescribeMisfitsThroughout(CJWindow* window, int width = 800, int height = 600) {
    std::string problems = misfits::DescribeOffScreen(window, width, height);
    auto walk = [&](auto&& self, CJWindow* w) -> void {
        problems += misfits::DescribeChildren(w);
        for (CJWindow* child = w->GetFrontChild(); child != nullptr; child = child->GetNextSibling()) {
            if (!child->IsVisible())
                continue;
            if (misfits::IsWindowOfItsOwn(child))
                problems += misfits::DescribeOffScreen(child, width, height);
            self(self, child);
        }
    };
    walk(walk, window);
    return problems;
}
