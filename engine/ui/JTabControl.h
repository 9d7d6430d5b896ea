// CJTabControl shows one of several pages under a strip of tabs: the pages are its children, one shown at a
// time; the tabs overlap evenly when they do not fit, and a click, Ctrl+Tab or Ctrl+Shift+Tab switches pages.
#pragma once

#include "engine/ui/JWindow.h"

#include <vector>

class CJTabControl : public CJWindow {
public:
    explicit CJTabControl(CJWindow* parent);

    // The page becomes a child under the strip and the current page (silently); returns its index.
    int AddPage(CJWindow* page);
    void SelectPage(int index) { ShowPage(index, true); }
    // Unless silent, plays the tab switch sound.
    void ShowPage(int index, bool silent);
    void NextPage(bool silent);
    void PreviousPage(bool silent);
    void SelectPageWindow(CJWindow* page);
    void LayoutTabs();

    int GetCurrentPage() const { return m_CurrentPage; }
    CJWindow* GetCurrentPageWindow() const;
    int GetPageCount() const { return static_cast<int>(m_Pages.size()); }
    CJWindow* GetPage(int index) const;
    const CIntRect& GetTabRect(int index) const { return m_TabRects[static_cast<size_t>(index)]; }
    int GetStripHeight() const { return m_StripHeight; }
    int GetOverlapStep() const { return m_OverlapStep; }
    bool AreTabsShown() const { return m_TabsShown; }
    void SetTabsShown(bool shown) { m_TabsShown = shown; }

    bool MouseDown(int button, const CIntPoint& point) override;
    bool KeyPressed(int key) override;
    void SetRect(const CIntRect& rect) override;
    void Draw(CFrameInterface* frame) override;

private:
    bool m_TabsShown = true;
    std::vector<CJWindow*> m_Pages;
    std::vector<CIntRect> m_TabRects;
    int32_t m_StripHeight = 0;
    int32_t m_CurrentPage = 0;
    int32_t m_OverlapStep = 0;
};
