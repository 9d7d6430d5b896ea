// The mascot: the animated character that reacts to play by queuing animations from the mascot animation list.
// The first queued animation is the one shown; the others wait in order. The running game's mascot registers
// itself; while none runs, requests made to it have nowhere to go and callers skip them.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/Object.h"
#include "game/hud/MascotAnimation.h"

#include <cstdint>
#include <vector>

class CFrameInterface;

class CMascot {
public:
    // With startIdle the queue begins with the "Idle Animation" of the mascot options.
    explicit CMascot(bool startIdle = false);
    virtual ~CMascot() = default;

    // Unless the mascot is off: with interrupt drops everything queued behind the current animation, resolves
    // an animation group to one of its members, appends the animation and starts it when the queue was empty.
    virtual void PlayAnimation(int32_t animationIndex, bool interrupt);
    // The animation of that item name (a missing name stops the game with the list's not-found report).
    void PlayNamedAnimation(const char* name, bool interrupt);
    // Queues "Turn To Track Ball" then "Track Ball", so the mascot goes back to watching the ball.
    virtual void PlayTrackBall();
    void OnLostBall();
    void OnLostLastLife();
    void OnFinishedLevel();

    // Once per game step: advances the current animation, moves on to the next one when it ends (with the
    // camera static between two different backgrounds) and refills an empty queue.
    void Update(float seconds);
    void Draw(CFrameInterface* target);

    int GetQueueLength() const { return static_cast<int>(m_Queue.size()); }
    const std::vector<int32_t>& GetQueue() const { return m_Queue; }
    void KeepOnlyCurrent();
    // A new game begins with nothing queued; the next update fills the queue again.
    void ClearQueue() { m_Queue.clear(); }
    void RemoveAt(size_t index);

protected:
    // True when the game's "Mascot View Option" switches the mascot off.
    virtual bool IsOff() const;
    // True while the round is not in play (before the ball is served, after the level or the game ends).
    virtual bool IsRoundIdle() const;

private:
    void StartFirst();

    std::vector<int32_t> m_Queue;
    int32_t m_CameraStatic = -1;
};

// The mascot of the running game, or null when none runs.
CMascot* GetMascot();
// The running game's mascot installs itself here (null when it goes away).
void SetMascot(CMascot* mascot);

// What the mascot reads of the round in play, installed by the playfield at start-up. Unset, no round runs and
// no ball is seen.
struct CMascotRoundView {
    // True while no round runs: no playfield, or its level state is not the running one.
    bool (*m_IsRoundIdle)() = nullptr;
    // The first ball's position; false when there is no ball.
    bool (*m_GetFirstBallPosition)(float& x, float& y) = nullptr;
};
CMascotRoundView& GetMascotRoundView();

struct CMascotAnimationFileExtension {
    static const char* GetFileExtensions() { return "Animation.txt"; }
};

// The mascot's animations: the "Mascot Animation" list of the files ending in "Animation.txt" in "Resources".
class CMascotAnimationArray : public CObjectArrayTemplate<CMascotAnimation, CMascotAnimationFileExtension> {
public:
    CMascotAnimationArray();
};

CMascotAnimationArray& GetMascotAnimationArray();
