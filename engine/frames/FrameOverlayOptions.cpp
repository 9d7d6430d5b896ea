// Drawing a page of overlays.
#include "engine/frames/FrameOverlayOptions.h"

#include "engine/frames/ProxyFrame.h"
#include "engine/object/ClassInfo.h"

IMPLEMENT_CLASS_INFO(CFrameOverlayOptions, CObject::SGetClassInfo(), 0.0f, false, nullptr);

CFrameOverlayOptions::~CFrameOverlayOptions() {
    for (CFrameOverlay* overlay : m_ListOfOverlays)
        delete overlay;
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
