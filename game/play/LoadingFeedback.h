// The loading feedback: while files load and the main loop cannot run, a tick draws the next frame of a loading
// animation straight onto the screen and presents it, at most once in 51 ms. Long operations are bracketed;
// when one lasts longer than a quarter second, a splash goes behind the animation until the outermost bracket
// closes. The options object in the general objects chooses the animation and where it is drawn.
#pragma once

#include "engine/object/Object.h"

#include <cstdint>
#include <memory>

class CFrameInterface;
class CLogoSplash;
class CSequence;

class CLoadingFeedbackDisplayOptions : public CObject {
public:
    CLoadingFeedbackDisplayOptions();
    ~CLoadingFeedbackDisplayOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_SequenceToUse = 0; // index into the sequence list
    int32_t m_X = 400;
    int32_t m_Y = 300;
};

// The general object "Loading Feedback Display Options"; null when the data have none.
CLoadingFeedbackDisplayOptions* GetLoadingFeedbackDisplayOptions();

// The animation's clock and frame: one tick draws the next frame of the sequence (never skipping one) when the
// sequence's own clock has moved on.
class CLoadingAnimation {
public:
    // False when the tick was skipped (50 ms or less since the last one that ran).
    bool Tick(uint32_t now, CSequence* sequence, CFrameInterface* target, int x, int y);
    uint32_t GetLastTickTime() const { return m_LastTickTime; }
    int32_t GetShownFrame() const { return m_ShownFrame; }
    void Reset() {
        m_LastTickTime = 0;
        m_ShownFrame = 0;
    }

private:
    uint32_t m_LastTickTime = 0;
    int32_t m_ShownFrame = 0;
};

CLoadingAnimation& GetLoadingAnimation();

// One tick on the screen with the options' sequence; the start-up's file-load callback.
void TickLoadingAnimation();

// The nesting of long operations. The outermost Begin installs the busy file-load callback; the first file
// loaded 251 ms or more after it puts the splash up; the outermost End removes both.
class CBusyBrackets {
public:
    CBusyBrackets();
    ~CBusyBrackets();
    void Begin();
    // An End without a Begin changes nothing.
    void End();
    // The start-up counts as one bracket without the busy callback: it ticks the animation over its own splash,
    // and brackets opened meanwhile leave the callback alone.
    void HoldForStartup() { ++m_Depth; }
    void ReleaseAfterStartup() {
        if (m_Depth > 0)
            --m_Depth;
    }
    // What the busy file-load callback does for each file loaded.
    void OnFileLoad();
    int GetDepth() const { return m_Depth; }
    bool HasSplash() const { return m_Splash != nullptr; }
    uint32_t GetStartTime() const { return m_StartTime; }

private:
    int m_Depth = 0;
    uint32_t m_StartTime = 0;
    std::unique_ptr<CLogoSplash> m_Splash;
};

// The brackets of the running game (the game object's busy state).
CBusyBrackets& GetBusyBrackets();
// The file-load callback of a busy period.
void OnBusyFileLoad();
// The game's millisecond tick count (the game clock cut to 32 bits).
uint32_t GetGameTickCount();
