// Drawing a page of overlays.
#include "engine/frames/FrameOverlayOptions.h"

#include "engine/frames/FrameList.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/PObjectProperty.h"

namespace {

CPropertyArrayProperty* g_OverlaysProperty = nullptr;

void RegisterFrameOverlayOptions() {
    CClassInfo* info = CFrameOverlayOptions::SGetClassInfo();
    info->AddProperty(MakeFrameOverlayFontProperty("Text Font", PROPERTY_MEMBER(CFrameOverlayOptions, m_TextFont)));
    info->AddProperty(MakeFrameOverlayListProperty(
        "Frame To Preview On", PROPERTY_MEMBER(CFrameOverlayOptions, m_FrameToPreviewOn), &GetFrameList()));
    g_OverlaysProperty = new CPropertyArrayProperty(
        "Text Overlays", PROPERTY_ARRAY_MEMBER(CFrameOverlayOptions, m_ListOfOverlays), true,
        new CPObjectProperty("Array Item", 0, sizeof(CObject*), 0, CFrameOverlay::SGetClassInfo()), kPropertyNormal,
        nullptr);
    info->AddProperty(g_OverlaysProperty);
}

} // namespace

IMPLEMENT_CLASS_INFO(CFrameOverlayOptions, CObject::SGetClassInfo(), 0.0f, false, RegisterFrameOverlayOptions);

CFrameOverlayOptions::~CFrameOverlayOptions() {
    SGetClassInfo();
    g_OverlaysProperty->DestroyMember(this);
}

void CFrameOverlayOptions::AddOverlay(CFrameOverlay* overlay) {
    SGetClassInfo();
    *static_cast<CFrameOverlay**>(g_OverlaysProperty->AppendElement(this)) = overlay;
}

CFrameOverlay* CFrameOverlayOptions::FindOverlay(const CJString& name) const {
    for (CFrameOverlay* overlay : m_ListOfOverlays)
        if (overlay && overlay->m_ID.CompareNoCase(name) == 0)
            return overlay;
    return nullptr;
}

CFrameOverlayPositionMarker* CFrameOverlayOptions::FindPositionMarker(const CJString& name) const {
    return dynamic_cast<CFrameOverlayPositionMarker*>(FindOverlay(name));
}

CJButton* CFrameOverlayOptions::CreateButton(const CJString& name, const CTextSubstitutionList* substitutions) const {
    auto* button = dynamic_cast<CFrameOverlayButton*>(FindOverlay(name));
    return button ? button->CreateJButton(substitutions, nullptr) : nullptr;
}

void CFrameOverlayOptions::Draw(CFrameOverlayDrawParams& params) {
    params.page = this;
    for (CFrameOverlay* overlay : m_ListOfOverlays) {
        if (!overlay)
            continue;
        if (overlay->m_Opacity >= 1.0f && params.opacity >= 1.0f) {
            overlay->Draw(params);
            continue;
        }
        CFrameInterface* target = params.target;
        COpacityProxyFrame faded(target, overlay->m_Opacity * params.opacity);
        params.target = &faded;
        overlay->Draw(params);
        params.target = target;
    }
}

void CFrameOverlayOptions::DrawInto(CFrameInterface* target, const CTextSubstitutionList* substitutions, bool guides,
                                    CIntPoint pointer) {
    CFrameOverlayDrawParams params;
    params.target = target;
    params.substitutions = substitutions;
    params.guides = guides;
    params.pointer = pointer;
    Draw(params);
}

CFrameOverlayOptionsList::CFrameOverlayOptionsList() {
    SetFatalOnLoadError(true);
}

CFrameOverlayOptionsList& GetFrameOverlayOptionsList() {
    static CFrameOverlayOptionsList list;
    return list;
}
