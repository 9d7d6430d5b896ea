// The mascot as the rest of the game sees it: the animated character that reacts to play by queuing animations
// from the mascot animation list. The running game's mascot registers itself; while none runs, requests made
// to it have nowhere to go and callers skip them.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/Object.h"
#include "game/menus/MascotAnimation.h"

#include <cstdint>

class CMascot {
public:
    virtual ~CMascot() = default;
    // Unless the mascot is blocked: clears its queue when asked, resolves an animation group to one of its
    // members, appends the animation and starts it when the queue was empty.
    virtual void QueueAnimation(int32_t animationIndex, bool clearQueue) = 0;
    // Queues "Turn To Track Ball" then "Track Ball", so the mascot goes back to watching the ball.
    virtual void PlayTrackBall() = 0;
};

// The mascot of the running game, or null when none runs.
CMascot* GetMascot();
// The running game's mascot installs itself here (null when it goes away).
void SetMascot(CMascot* mascot);

struct CMascotAnimationFileExtension {
    static const char* GetFileExtensions() { return "Animation.txt"; }
};

// The mascot's animations: the "Mascot Animation" list of the files ending in "Animation.txt" in "Resources".
class CMascotAnimationArray : public CObjectArrayTemplate<CMascotAnimation, CMascotAnimationFileExtension> {
public:
    CMascotAnimationArray();
};

CMascotAnimationArray& GetMascotAnimationArray();
