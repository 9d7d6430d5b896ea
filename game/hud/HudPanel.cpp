// HUD panels: their properties in file order, their drawing and their list.
#include "game/hud/HudPanel.h"

#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PointProperty.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/SkinThemeList.h"
#include "engine/ui/ThemeSpecifier.h"
#include "game/hud/Mascot.h"
#include "game/hud/ZuzEZivadoDisplay.h"

namespace {

// Adds the panel properties in the order they appear in a panel file. The closing GetHudPanelArray
// call makes the panel list exist once the class is registered.
void RegisterHudPanel() {
    using C = CHudPanel;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Display Name", PROPERTY_MEMBER(C, m_DisplayName)));
    info->AddProperty(new CPointProperty("Size", PROPERTY_MEMBER(C, m_Size), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(MakeFrameOverlayListProperty("Left Foo File", PROPERTY_MEMBER(C, m_LeftFooFile),
                                                   &GetFrameOverlayOptionsList()));
    info->AddProperty(MakeFrameOverlayListProperty("Right Foo File", PROPERTY_MEMBER(C, m_RightFooFile),
                                                   &GetFrameOverlayOptionsList()));
    info->AddProperty(new CSkinThemeListProperty("JWindow Skin Theme", PROPERTY_MEMBER(C, m_JWindowSkinTheme), true));
    // The two "User Option/" defaults, shown and on the right, match the field initialisers.
    info->AddProperty(
        new CBoolProperty("User Option/Show", PROPERTY_MEMBER(C, m_Show), kPropertyNormal, true, nullptr));
    info->AddProperty(
        new CBoolProperty("User Option/Left", PROPERTY_MEMBER(C, m_Left), kPropertyNormal, false, nullptr));
    GetHudPanelArray();
}

} // namespace

IMPLEMENT_CLASS_INFO(CHudPanel, CObject::SGetClassInfo(), 1.0f, false, RegisterHudPanel);
IMPLEMENT_CLASS_INFO(CMascotHudPanel, CHudPanel::SGetClassInfo(), 1.0f, false, nullptr);

CHudPanel::CHudPanel() {
    ConstructPropertyMembers(SGetClassInfo());
}

CHudPanel::~CHudPanel() {
    DestroyPropertyMembers(SGetClassInfo());
}

// A null target draws nothing. The overlay page below is drawn even when the size leaves out the
// themed frame.
void CHudPanel::Draw(CHudDrawParams& params) {
    if (params.m_Target == nullptr)
        return;
    // The frame is drawn only when both sides of the size are positive. A zero or negative side
    // leaves just the overlay page.
    if (m_Size.x > 0 && m_Size.y > 0) {
        CThemeSpecifier theme(m_JWindowSkinTheme);
        CJFrameWindow window(&theme, CJString(""));
        window.SetPositionAndSize(0, 0, m_Size.x, m_Size.y);
        // The window is placed at 0,0. The proxy shifts the caller's target by the window's scroll
        // minus its screen corner and clips to the client area, so the frame lands at the panel's
        // top-left corner.
        COffsetClippedProxyFrame proxy(params.m_Target);
        proxy.SetOffset(window.GetScrollX() - window.GetScreenRect().left,
                        window.GetScrollY() - window.GetScreenRect().top);
        proxy.SetClipRect(window.GetClientClip());
        window.Draw(&proxy);
    }
    // The side the caller names picks the page. The default -1, or any index past the end of the
    // overlay list, draws no page.
    const int32_t page = params.m_LeftSide ? m_LeftFooFile : m_RightFooFile;
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    if (page >= 0 && page < pages.GetCount())
        if (CFrameOverlayOptions* options = pages.GetAt(page))
            options->DrawInto(params.m_Target, params.m_Substitutions, false);
}

void CMascotHudPanel::Draw(CHudDrawParams& params) {
    // The base panel draws first, so the mascot and the centre display appear over its frame and
    // page. Whichever of them is not running is skipped.
    CHudPanel::Draw(params);
    if (CMascot* mascot = GetMascot())
        mascot->Draw(params.m_Target);
    if (CZuzEZivadoDisplay* display = GetZuzEZivado())
        display->Draw(params.m_Target);
}

CHudPanelArray::CHudPanelArray() : CObjectArrayTemplate("HudPanels", "Resources") {}

CHudPanelArray& GetHudPanelArray() {
    static CHudPanelArray list;
    return list;
}

bool DrawHudPanels(CFrameInterface* target, CIntPoint firstLeft, CIntPoint firstRight, int spacing) {
    if (target == nullptr)
        return false;
    bool mascotDrawn = false;
    CHudPanelArray& panels = GetHudPanelArray();
    // Element 0 is the right-hand column and element 1 the left-hand one, so m_Left picks the
    // index directly.
    CIntPoint next[2] = {firstRight, firstLeft};
    for (int i = 0; i < panels.GetCount(); ++i) {
        CHudPanel* panel = panels.GetAt(i);
        if (panel == nullptr || !panel->m_Show)
            continue;
        CIntPoint& at = next[panel->m_Left ? 1 : 0];
        // Only the panel's top-left corner has to lie inside the target. For example, on an 800 by
        // 600 target a corner at (10, 610) fails because y is not below 600.
        const bool room = at.x >= 0 && at.y >= 0 && at.x < target->GetWidth() && at.y < target->GetHeight();
        if (room) {
            COffsetClippedProxyFrame proxy(target);
            // Shifting by minus the corner makes the panel's own origin the corner itself.
            proxy.SetOffset(-at.x, -at.y);
            CHudDrawParams params;
            params.m_Target = &proxy;
            params.m_LeftSide = panel->m_Left ? 1 : 0;
            panel->Draw(params);
            // Any panel of the mascot class that got room counts, whatever its size or page.
            mascotDrawn = mascotDrawn || panel->IsKindOf(CMascotHudPanel::SGetClassInfo());
        }
        // The column moves down for a panel that had no room too, so the panels after it keep
        // their places. For example, a first y of 20, a height of 100 and spacing 8 put the next
        // panel at y 128. Hidden panels take no space because the loop skipped them earlier.
        at.y += panel->m_Size.y + spacing;
    }
    return mascotDrawn;
}
