// The theme preview: built under a theme specifier, drawn through the screen window so that it has screen
// rectangles, and taken out of the tree again after each draw.
#include "engine/ui/SkinThemeBrowserItem.h"

#include "engine/frames/ProxyFrame.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/ThemeSpecifier.h"

namespace {

constexpr float kRebuildSeconds = 0.25f;
constexpr int kBoundsMargin = 50;

} // namespace

CSkinThemeBrowserItem::CSkinThemeBrowserItem(CObjectFileArray* list, int index) : CImageBrowserItemBridge(list, index) {
    Build();
}

CSkinThemeBrowserItem::~CSkinThemeBrowserItem() {
    delete m_Preview;
}

void CSkinThemeBrowserItem::Build() {
    delete m_Preview;
    m_Preview = nullptr;
    CThemeSpecifier specifier(m_Index);
    auto* preview = new CJFrameWindow(&specifier, CJString("Window"));
    auto* button = new CJButton(preview, "Button");
    preview->AddChild(button, kPlaceTopLeft);
    preview->AddChild(new CJCheckBox(preview, "Check Box"), kPlaceRightOfPrev);
    auto* label = new CJStatic(preview, "Static Text");
    preview->AddChild(label, kPlaceBelowRef, button);
    preview->AddChild(new CJEdit(preview, "Text Edit"), kPlaceRightOfPrev);
    m_Preview = preview;
    m_RebuildTimer = kRebuildSeconds;
}

void CSkinThemeBrowserItem::Update(float seconds) {
    m_RebuildTimer -= seconds;
    if (m_RebuildTimer <= 0.0f)
        Build();
    if (m_Preview != nullptr)
        m_Preview->Update(seconds);
}

void CSkinThemeBrowserItem::Draw(CFrameInterface* destination, const CIntPoint& point) {
    if (destination == nullptr || m_Preview == nullptr)
        return;
    // The preview joins the screen window for the draw (keeping its rect), so that its screen rectangles exist.
    CScreenWindow* screen = GetMainScreenWindow();
    if (screen != nullptr)
        screen->AddChild(m_Preview, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    m_Preview->MoveTo(0, 0);
    // Screen coordinates land at the point; the preview then draws as a child of the screen is drawn, in its own
    // content coordinates and clipped to its visible clip, and its children draw into the screen-space proxy.
    COffsetClippedProxyFrame screenSpace(destination);
    screenSpace.SetOffset(-point.x, -point.y);
    COffsetClippedProxyFrame proxy(&screenSpace);
    proxy.SetOffset(m_Preview->GetScrollX() - m_Preview->GetScreenRect().left,
                    m_Preview->GetScrollY() - m_Preview->GetScreenRect().top);
    proxy.SetClipRect(m_Preview->GetClientClip());
    m_Preview->Draw(&proxy);
    if (screen != nullptr)
        screen->RemoveChild(m_Preview);
}

bool CSkinThemeBrowserItem::Click(bool, const CIntPoint&) {
    return false;
}

void CSkinThemeBrowserItem::GetBounds(CIntRect& rect) {
    const int width = m_Preview != nullptr ? m_Preview->GetWidth() : 0;
    const int height = m_Preview != nullptr ? m_Preview->GetHeight() : 0;
    rect.Set(-kBoundsMargin, -kBoundsMargin, width + kBoundsMargin, height + kBoundsMargin);
}
