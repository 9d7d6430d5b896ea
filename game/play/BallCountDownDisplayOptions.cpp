// The count-down options' class record and their general object.
#include "game/play/BallCountDownDisplayOptions.h"

#include "engine/frames/FrameList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/FontList.h"
#include "game/hud/GeneralObjectArray.h"

namespace {

// Registers the font and frame pictures with their offsets; the Y defaults of -30 match the member
// initializers in the class.
void RegisterBallCountDownDisplayOptions() {
    CClassInfo* info = CBallCountDownDisplayOptions::SGetClassInfo();
    // "Font To Use" and "Frame To Use" store indices into the font and frame lists.
    info->AddProperty(
        new CListProperty("Font To Use", PROPERTY_MEMBER(CBallCountDownDisplayOptions, m_FontIndex), &GetFontList()));
    info->AddProperty(new CIntProperty("Font X", PROPERTY_MEMBER(CBallCountDownDisplayOptions, m_FontX),
                                       kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CIntProperty("Font Y", PROPERTY_MEMBER(CBallCountDownDisplayOptions, m_FontY),
                                       kPropertyNormal, -30, nullptr, 0, 0));
    info->AddProperty(new CListProperty("Frame To Use", PROPERTY_MEMBER(CBallCountDownDisplayOptions, m_FrameIndex),
                                        &GetFrameList()));
    info->AddProperty(new CIntProperty("Frame X", PROPERTY_MEMBER(CBallCountDownDisplayOptions, m_FrameX),
                                       kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CIntProperty("Frame Y", PROPERTY_MEMBER(CBallCountDownDisplayOptions, m_FrameY),
                                       kPropertyNormal, -30, nullptr, 0, 0));
}

} // namespace

// The parent is CObject, so these options are a plain object and not a ball power.
IMPLEMENT_CLASS_INFO(CBallCountDownDisplayOptions, CObject::SGetClassInfo(), 0.0f, false,
                     RegisterBallCountDownDisplayOptions);

// No SetDefaults call here; the member initializers hold the same values as the registered
// defaults.
CBallCountDownDisplayOptions::CBallCountDownDisplayOptions() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBallCountDownDisplayOptions::~CBallCountDownDisplayOptions() {
    DestroyPropertyMembers(SGetClassInfo());
}

CBallCountDownDisplayOptions* GetBallCountDownDisplayOptions() {
    // Built on the first call and reused afterwards; the object is found by this name and cast to
    // the options class.
    static CGeneralObjectReference s_Options("Ball Count Down Display Options");
    return s_Options.GetAs<CBallCountDownDisplayOptions>();
}
