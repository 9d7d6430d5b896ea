// The tab control: laying the tabs out (overlapping evenly when they do not fit), switching pages by click and by
// Ctrl+Tab, and drawing the strip so that the current tab opens into its page.
#include "engine/ui/JTabControl.h"

#include <algorithm>

#include "engine/app/SoundList.h"
#include "engine/blit/BlitTrans.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/GamePlugIn.h"
#include "engine/shapes/Font.h"
#include "engine/ui/ScreenWindow.h"

namespace {

// Asks the game plug-ins to play the sound with a broadcast message; nothing is played here.
void PlaySwitchSound() {
    CPlaySoundMessage message(CJString("UI/Button Switch.wav"));
    BroadcastToGamePlugIns(message);
}

} // namespace

// A zero margin lets pages sit flush with the control's edges. The strip is one font line tall
// plus both bevels and two pixels.
CJTabControl::CJTabControl(CJWindow* parent) : CJWindow(parent, "~CJTabControl") {
    m_Margin = 0;
    m_TabStop = true;
    const int lineHeight = GetFont() ? GetFont()->GetLineHeight() : 0;
    m_StripHeight = lineHeight + 2 * GetBevelWidth() + 2;
}

CJWindow* CJTabControl::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_Pages[static_cast<size_t>(index)];
}

CJWindow* CJTabControl::GetCurrentPageWindow() const {
    return GetPage(m_CurrentPage);
}

// Tabs first sit side by side at their text width plus bevels. If the last one ends past the
// control's right edge, tab i moves left by i * excess / (count - 1), so the first stays and the
// last ends at the edge. Three tabs ending at 130 in a width of 100 give excess 30, shifts of 0,
// 15 and 30, and m_OverlapStep 15.
void CJTabControl::LayoutTabs() {
    m_OverlapStep = 0;
    const int count = GetPageCount();
    m_TabRects.resize(static_cast<size_t>(count));
    CFont* font = GetFont();
    int x = 0;
    for (int i = 0; i < count; ++i) {
        const int titleWidth = font ? font->GetTextWidth(m_Pages[static_cast<size_t>(i)]->GetText()) : 0;
        const int width = titleWidth + 2 * GetBevelWidth() + 2;
        m_TabRects[static_cast<size_t>(i)].Set(x, 0, x + width, m_StripHeight);
        x += width;
    }
    const int width = GetWidth();
    // Overlap needs two or more tabs. A control with no width yet keeps its tabs unshifted.
    if (count >= 2 && width >= 1 && m_TabRects.back().right > width) {
        const int excess = m_TabRects.back().right - width;
        m_OverlapStep = excess / (count - 1);
        for (int i = 1; i < count; ++i)
            m_TabRects[static_cast<size_t>(i)].Offset(-(i * excess / (count - 1)), 0);
    }
}

int CJTabControl::AddPage(CJWindow* page) {
    m_Pages.push_back(page);
    // The page sits at pixel offset (0, strip height), just under the tabs.
    AddChild(page, kPlaceAt, nullptr, 0, m_StripHeight, kPlaceFlagPixels);
    const int index = GetPageCount() - 1;
    // Only the previous page needs hiding, because each added page hid the one before it. The new
    // page becomes current with no sound and no activation.
    if (index > 0)
        m_Pages[static_cast<size_t>(index - 1)]->Show(false, false);
    m_CurrentPage = index;
    LayoutTabs();
    // Widens every child, front through back, to the widest. Alignment 0 leaves their left edges
    // in place.
    if (CJWindow* front = GetFrontChild())
        front->EqualizeWidths(GetBackChild(), 0);
    return index;
}

void CJTabControl::ShowPage(int index, bool silent) {
    // Re-selecting the current page, or an index out of range, does nothing and plays no sound.
    if (index == m_CurrentPage || index < 0 || index >= GetPageCount())
        return;
    if (!silent)
        PlaySwitchSound();
    CJWindow* page = m_Pages[static_cast<size_t>(index)];
    // The new page is shown and activated before the old one is hidden. Show is passed false so it
    // does not move activation itself.
    page->Show(true, false);
    ActivateChild(page);
    if (CJWindow* old = GetPage(m_CurrentPage))
        old->Show(false, false);
    m_CurrentPage = index;
}

void CJTabControl::NextPage(bool silent) {
    // Wraps around: after the last page comes page 0.
    if (GetPageCount() > 0)
        ShowPage((m_CurrentPage + 1) % GetPageCount(), silent);
}

void CJTabControl::PreviousPage(bool silent) {
    // Wraps the other way: before page 0 comes the last page.
    if (GetPageCount() > 0)
        ShowPage(m_CurrentPage > 0 ? m_CurrentPage - 1 : GetPageCount() - 1, silent);
}

void CJTabControl::SelectPageWindow(CJWindow* page) {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_Pages[static_cast<size_t>(i)] == page) {
            ShowPage(i, true);
            return;
        }
    }
}

bool CJTabControl::MouseDown(int button, const CIntPoint& point) {
    if (button == 0 && m_TabsShown && GetPageCount() > 0) {
        const CIntPoint local = ScreenToClient(point);
        // Only clicks inside the strip pick a tab. The search runs from the last tab to the first
        // because each later tab is drawn over the earlier tab it overlaps.
        if (local.y < m_StripHeight) {
            for (int i = GetPageCount() - 1; i >= 0; --i) {
                const CIntRect& tab = m_TabRects[static_cast<size_t>(i)];
                if (local.x >= tab.left && local.x < tab.right && local.y >= tab.top && local.y < tab.bottom) {
                    ShowPage(i, false);
                    return true;
                }
            }
        }
    }
    return CJWindow::MouseDown(button, point);
}

bool CJTabControl::KeyPressed(int key) {
    // Ctrl+Tab moves forward and Ctrl+Shift+Tab moves back, both with sound. Any other key goes to
    // the base handler.
    if (m_TabsShown && key == kKeyTab && IsCtrlDown()) {
        if (IsShiftDown())
            PreviousPage(false);
        else
            NextPage(false);
        return true;
    }
    return CJWindow::KeyPressed(key);
}

void CJTabControl::SetRect(const CIntRect& rect) {
    CJWindow::SetRect(rect);
    if (m_Pages.empty())
        return;
    if (m_TabsShown)
        LayoutTabs();
    for (CJWindow* page : m_Pages) {
        // Each page fills the control's width and its height less the strip. A page is resized
        // only when its size differs.
        if (page->GetWidth() != GetWidth() || page->GetHeight() != GetHeight() - m_StripHeight)
            page->SetSize(GetWidth(), GetHeight() - m_StripHeight);
    }
}

void CJTabControl::Draw(CFrameInterface* frame) {
    const int count = GetPageCount();
    const int bevel = GetBevelWidth();
    CFont* font = GetFont();
    if (m_TabsShown) {
        CBlitType* trans = GetBlitTrans();
        for (int i = 0; i < count; ++i) {
            const bool current = i == m_CurrentPage;
            CIntRect tab = m_TabRects[static_cast<size_t>(i)];
            int indent = bevel;
            CIntRect clip = tab;
            // A tab that is not current is drawn one pixel lower at 0.8 opacity, with its text
            // indent shrunk by the overlap step. It is clipped where the next tab begins, so later
            // tabs and the current tab cover it.
            if (!current) {
                tab.top += 1;
                trans->SetOpacity(0.8f);
                indent = std::max(0, bevel - m_OverlapStep);
                if (i + 1 < count)
                    clip.right = m_TabRects[static_cast<size_t>(i + 1)].left;
                // The tab just after the current one starts its clip at the current tab's right
                // edge, leaving the current tab whole.
                if (i > 0 && i - 1 == m_CurrentPage)
                    clip.left = m_TabRects[static_cast<size_t>(i - 1)].right;
            }
            CClippedProxyFrame clipped(frame);
            clipped.SetClipRect(clip);
            DrawBevel(font, &clipped, tab, true, 7, current);
            if (font)
                font->DrawText(&clipped, tab.left + indent + 1, tab.top + bevel + 1,
                               m_Pages[static_cast<size_t>(i)]->GetText());
            // Opacity is restored on every pass because the blit type is shared.
            trans->SetOpacity(1.0f);
        }
    }
    // Pages draw after the strip and before the body frame.
    CJWindow::Draw(frame);
    if (!m_TabsShown)
        return;
    CIntRect body;
    body.Set(0, m_StripHeight, GetContentWidth(), GetContentHeight());
    DrawBevel(font, frame, body, true, 13, true);
    if (count == 0 || m_CurrentPage < 0 || m_CurrentPage >= count)
        return;
    // The bottom edge of the strip is drawn only to the left and right of the current tab, so
    // there is no line under that tab and it opens into its page.
    const CIntRect& currentTab = m_TabRects[static_cast<size_t>(m_CurrentPage)];
    if (m_CurrentPage > 0) {
        CIntRect left;
        left.Set(0, m_StripHeight, currentTab.left, GetContentHeight());
        DrawBevel(font, frame, left, true, 2, true);
    }
    if (currentTab.right < GetContentWidth()) {
        CIntRect right;
        right.Set(currentTab.right, m_StripHeight, GetContentWidth(), GetContentHeight());
        DrawBevel(font, frame, right, true, 2, true);
    }
}
