// Widget trees in frame-overlay pages: their properties in file order and their drawing.
#include "game/hud/Widget.h"

#include "engine/frames/ProxyFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"

#include <cmath>

namespace {

// Properties are added in the order they are stored: ID, position, size, then the children list,
// whose elements are object pointers tied to the widget class info.
void RegisterWidget() {
    using C = CWidget;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty("ID", PROPERTY_MEMBER(C, m_ID)));
    info->AddProperty(new CFPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CFPointProperty("Size", PROPERTY_MEMBER(C, m_Size), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CPropertyArrayProperty(
        "Children/Children List", PROPERTY_ARRAY_MEMBER(C, m_Children), true,
        new CPObjectProperty("Children/Children", 0, sizeof(CObject*), 0, CWidget::SGetClassInfo()), kPropertyNormal,
        nullptr));
}

// Only the text widget's own fields are added here; the font is kept as an index into the font
// list, and DrawContent checks it against that list on every draw.
void RegisterTextWidget() {
    using C = CTextWidget;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Text", PROPERTY_MEMBER(C, m_Text)));
    info->AddProperty(MakeFrameOverlayFontProperty("Font", PROPERTY_MEMBER(C, m_Font)));
}

void RegisterWidgetOverlay() {
    using C = CWidgetFrameOverlayOverlay;
    C::SGetClassInfo()->AddProperty(
        new CPObjectProperty("Widget", PROPERTY_MEMBER(C, m_Widget), CWidget::SGetClassInfo()));
}

} // namespace

IMPLEMENT_CLASS_INFO(CWidget, CObject::SGetClassInfo(), 1.0f, false, RegisterWidget);
IMPLEMENT_CLASS_INFO(CTextWidget, CWidget::SGetClassInfo(), 1.0f, false, RegisterTextWidget);
IMPLEMENT_CLASS_INFO(CWidgetFrameOverlayOverlay, CFrameOverlay::SGetClassInfo(), 1.0f, false, RegisterWidgetOverlay);

CWidget::CWidget() {
    ConstructPropertyMembers(SGetClassInfo());
}

CWidget::~CWidget() {
    DestroyPropertyMembers(SGetClassInfo());
}

// std::nearbyint follows the current floating-point rounding mode; under the default
// round-to-nearest mode 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
int CWidget::RoundToPixel(float value) {
    return static_cast<int>(std::nearbyint(value));
}

void CWidget::Draw(CFrameInterface* target) {
    if (target == nullptr)
        return;
    // A null target draws nothing; otherwise one proxy wraps it, so a position of (10.4, 20.6)
    // gives an offset of (-10, -21) and the content's 0,0 lands at 10,21.
    COffsetClippedProxyFrame proxy(target);
    // The proxy's offset is subtracted from what is drawn through it: minus the position puts its origin there.
    proxy.SetOffset(-RoundToPixel(m_Position.x), -RoundToPixel(m_Position.y));
    DrawContent(&proxy);
}

void CWidget::DrawContent(CFrameInterface* target) {
    DrawChildren(target);
}

void CWidget::DrawChildren(CFrameInterface* target) {
    if (target == nullptr)
        return;
    COffsetClippedProxyFrame proxy(target);
    // One proxy over the already offset target serves every child, its offset reset for each, so a
    // child's position is relative to its parent's; null slots are skipped.
    for (CWidget* child : m_Children) {
        if (child == nullptr)
            continue;
        proxy.SetOffset(-RoundToPixel(child->m_Position.x), -RoundToPixel(child->m_Position.y));
        // Children go through DrawContent, not Draw, so a kind that overrides Draw changes only
        // how it draws as the root.
        child->DrawContent(&proxy);
    }
}

CTextWidget::CTextWidget() {
    ConstructPropertyMembers(SGetClassInfo());
}

CTextWidget::~CTextWidget() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CTextWidget::DrawContent(CFrameInterface* target) {
    // The index is range-checked before GetAt: the default -1, or an index past the list's end,
    // draws nothing.
    if (target == nullptr || m_Font < 0 || m_Font >= GetFontList().GetCount())
        return;
    if (CFont* font = GetFontList().GetAt(m_Font))
        font->DrawText(target, 0, 0, m_Text, kJustifyLeft);
}

CWidgetFrameOverlayOverlay::CWidgetFrameOverlayOverlay() {
    ConstructPropertyMembers(SGetClassInfo());
}

CWidgetFrameOverlayOverlay::~CWidgetFrameOverlayOverlay() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CWidgetFrameOverlayOverlay::Draw(CFrameOverlayDrawParams& params) {
    if (m_Widget != nullptr)
        m_Widget->Draw(params.target);
}

void CWidgetFrameOverlayOverlay::Move(int, int) {}

CJString CWidgetFrameOverlayOverlay::GetDescription() const {
    return m_Widget != nullptr ? m_Widget->m_ID : CJString();
}
