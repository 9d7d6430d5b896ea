// The bases of what a player ship carries: CShipAccessory (guns and other accessories, driven by the ship's
// behaviour once per step) and CShipControlMethod, a registered alternative steering input that data can create.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/Object.h"

class CFrameInterface;
class CFont;
class CLayeredSprite;
class CSprite;
class CSpriteLayer;

class CShipAccessory : public CObject {
public:
    CShipAccessory();
    ~CShipAccessory() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Given the ship's sprite; guns bind the ship's gun layers (4, 5 and 6) here.
    virtual void AttachToShip(CSprite* ship) = 0;
    // Once per step, with the ship's 0..1 animation position.
    virtual void Update(float pose) = 0;
    virtual void Fire() = 0;
    // The same accessory caught again.
    virtual void AddAnother() = 0;

    // Takes the ship and its layers 4, 5 and 6 as the left, right and top gun layers (guns call it first when they
    // are attached); a sprite with fewer layers leaves the missing ones null.
    void BindShipLayers(CLayeredSprite* ship);

    CSprite* m_Ship = nullptr;
    CSpriteLayer* m_LeftGunLayer = nullptr;
    CSpriteLayer* m_RightGunLayer = nullptr;
    CSpriteLayer* m_TopGunLayer = nullptr;
};

struct CShipSteering {
    float m_Position = 0.0f;
    float m_Second = 0.0f;
};

class CShipControlMethod : public CObject {
public:
    CShipControlMethod();
    ~CShipControlMethod() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual void GetSteering(CShipSteering& steering);
    // The description in the font "Small Blue" at (10, 10).
    virtual void Draw(CFrameInterface* target);

    CJString m_Description;
};
