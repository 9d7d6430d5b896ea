// CShotNuclearBeam, the shot the nuclear beam releases: it collides with nothing, and destroys every brick in a
// strip from where it started up past the top of the playfield, the strip widening each step until it reaches its
// full width.
#pragma once

#include "game/play/ShotBasic.h"

class CShotNuclearBeam : public CShotBasic {
public:
    CShotNuclearBeam();
    ~CShotNuclearBeam() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CSprite* sprite, int argument) override;
    // A 2 by 2 square around the shot's position.
    const CPolygon2D* GetCollisionPolygon(CSprite* sprite) override;
    void HitBrick(CBrickBase*) override {}
    void HitBall(CSprite*) override {}
    bool CountsTowardBrickShooter() override { return true; }

    // Pixels; the strip's final width.
    float m_MaxExplodeWidth = 200.0f;
    // Pixels per second.
    float m_ExplodeWidthVelocity = 200.0f;
    // How far above y 10 the strip reaches.
    uint32_t m_DestroyPastTopOfPlayfield = 20;

    float m_Seconds = 0.0f;
    float m_StartY = 0.0f;
    bool m_Started = false;
};

// The 2 by 2 square around a shot's position that the beam, missiles and probes collide with.
const CPolygon2D* GetShotSquarePolygon();
