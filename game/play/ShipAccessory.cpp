// Class records of the accessory base and the control method, and the control method's fixed steering.
#include "game/play/ShipAccessory.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/MathTables.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "game/play/LayeredSprite.h"

#include <cmath>

namespace {
// Registers the control method's one property, "Description", whose default text is "<please set a
// description>"; the control method's class record runs this as its registration callback.
void RegisterShipControlMethod() {
    CShipControlMethod::SGetClassInfo()->AddProperty(
        new CJStringProperty("Description", PROPERTY_MEMBER(CShipControlMethod, m_Description), kPropertyNormal,
                             "<please set a description>"));
}
} // namespace

// The accessory base passes no registration callback, so it adds no properties of its own.
IMPLEMENT_CLASS_INFO(CShipAccessory, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CShipControlMethod, CObject::SGetClassInfo(), 1.0f, false, RegisterShipControlMethod);

CShipAccessory::CShipAccessory() {
    ConstructPropertyMembers(SGetClassInfo());
}

CShipAccessory::~CShipAccessory() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CShipAccessory::BindShipLayers(CLayeredSprite* ship) {
    m_Ship = ship;
    // Layers 4, 5 and 6 go to the left, right and top gun in that order; a layer is taken only
    // when the count exceeds its index, so a five-layer sprite binds just the left gun and a null
    // ship clears all three.
    CSpriteLayer** layers[3] = {&m_LeftGunLayer, &m_RightGunLayer, &m_TopGunLayer};
    for (int i = 0; i < 3; ++i)
        *layers[i] = ship != nullptr && ship->GetLayerCount() > 4 + i ? ship->GetLayer(4 + i) : nullptr;
}

CShipControlMethod::CShipControlMethod() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CShipControlMethod::~CShipControlMethod() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CShipControlMethod::GetSteering(CShipSteering& steering) {
    // Steering from a fixed point in the middle of the unit square: the result never changes.
    float degrees = CFPoint(0.5f, 0.5f).GetAngle() * 57.295776f - 270.0f;
    // Wraps into [0, 360) and then into (-180, 180]: -300 becomes 60, and 270 becomes -90.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0.0f)
        degrees += 360.0f;
    if (degrees > 180.0f)
        degrees -= 360.0f;
    // Maps ±180 degrees to about -0.054 and 1.054 around the middle 0.5, so the clamp below
    // matters only near the ends; 60 degrees gives about 0.685.
    float position = degrees / 325.0f + 0.5f;
    steering.m_Position = position < 0.0f ? 0.0f : position > 1.0f ? 1.0f : position;
    steering.m_Second = 0.0f;
}

void CShipControlMethod::Draw(CFrameInterface* target) {
    // The font is looked up only on the first call, and a miss stays -1 for every later call.
    static int s_FontIndex = GetFontList().Find("Small Blue");
    if (s_FontIndex < 0)
        return;
    if (CFont* font = GetFontList().GetAt(s_FontIndex))
        font->DrawText(target, 10, 10, m_Description, kJustifyLeft);
}
