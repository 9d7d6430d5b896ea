// The plug-ins that turn a brick into a brick of another style while the game runs: CBrickPlugInChangeBrick
// (after a delay, optionally spreading the change to similar neighbours in a wave),
// CBrickPlugInChangeNeighborsWhenDestroyed (queues changes on the bricks around its brick when that is destroyed,
// and previews the new look meanwhile) and CBrickPlugInChangeSelfAfterDelay (added by the change-area brick).
// The swap itself happens inside the freeze query: the new brick takes over the old one's plug-ins with their
// state and does not start them again.
#pragma once

#include "game/plugins/BrickPlugIn.h"

#include <cstdint>

class CBrickBase;
class CProperty;

class CBrickPlugInChangeBrick : public CBrickPlugIn {
public:
    CBrickPlugInChangeBrick();
    ~CBrickPlugInChangeBrick() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override;
    void Update(CPlugInUpdateInfo* info) override;
    void QueryFreezeBrick(bool* freeze) override;

    float m_DelayBeforeChange = 0.0f;
    float m_SecondsRemaining = 0.0f;
    bool m_ChangeAsap = false;
    bool m_DeleteSelfWhenDone = false;
    bool m_AlsoChangeSimilarNeighbors = false;
    int32_t m_ChangeToStyle = 0;
    int32_t m_ChangeSound = 0;
    int32_t m_ChangeParticleGenerator = 0;
    int32_t m_ChangeEffect = 0;
};

class CBrickPlugInChangeNeighborsWhenDestroyed : public CBrickPlugIn {
public:
    CBrickPlugInChangeNeighborsWhenDestroyed();
    ~CBrickPlugInChangeNeighborsWhenDestroyed() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ReceiveMessage(CMessage* message) override;
    // The new look over the right part of the brick, behind an edge that swings to and fro.
    void Draw(CPlugInDrawContext* context) override;
    // The style it changes to: reading it names its picture.
    void CollectArt(CPlugInArt* art) override;

    int32_t m_ChangeToStyle = 0;
    int32_t m_ChangeFromStyle = 0;
    int32_t m_ChangeSound = 0;
    int32_t m_ChangeParticleGenerator = 0;
    int32_t m_ChangeEffect = 0;
};

class CBrickPlugInChangeSelfAfterDelay : public CBrickPlugIn {
public:
    CBrickPlugInChangeSelfAfterDelay();
    ~CBrickPlugInChangeSelfAfterDelay() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CPlugInUpdateInfo* info) override;
    void QueryFreezeBrick(bool* freeze) override;

    uint32_t m_UpdatesUntilChange = 10;
    int32_t m_ChangeToStyle = 0;
};

// A change-self plug-in that fires after the seconds (counted in 60ths, rounded) into the style.
CBrickPlugInChangeSelfAfterDelay* CreateChangeSelfAfterDelay(float seconds, int32_t style);
CBrickPlugInChangeBrick* CreateChangeBrickPlugIn(float delay, int32_t style, bool deleteSelf, bool similar,
                                                 int32_t sound, int32_t particles, int32_t effect);
// Queues a change on every changeable brick of the style `from` (0: any) inside the ellipse of half-axes rx, ry
// turned by the angle around the brick, unless one is queued there already.
void ChangeBricksAround(CBrickBase* brick, int32_t from, float radiusX, float radiusY, float delay, int32_t to,
                        bool deleteSelf, bool similar, int32_t sound, int32_t particles, int32_t effect, float angle);
// Swaps the brick (and its sprite, in the playfield's brick list) for a new brick of the style that takes over
// its properties and plug-ins; the old sprite is deleted with the old brick. False, with the old brick kept as it
// was, when the brick is not in the list or the style cannot make a brick.
bool ReplaceBrick(CBrickBase* brick, int32_t style);

// The brick's "About To Change Due To Neighbors Change".
bool IsAboutToChange(CBrickBase* brick);
void SetAboutToChange(CBrickBase* brick, bool value);
