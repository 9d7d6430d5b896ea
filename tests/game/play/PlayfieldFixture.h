// Fakes for the playfield tests: solid test frames and sequences, a frame that records what is drawn into it, a
// brick layer that records its calls, and sprites of the ten lists that log their updates by list name.
#pragma once

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "game/bricks/BrickLayer.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "tests/game/play/SpriteTestHelpers.h"

#include <string>
#include <vector>

// An opaque 32-bit frame of the size with its hot spot in the middle; the colour tells frames apart in pixels.
inline CFrame* MakeSolidFrame(int width, int height, uint8_t red = 200, uint8_t green = 100, uint8_t blue = 50) {
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = frame->GetRow(y) + x * 4;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
            pixel[3] = 255;
        }
    frame->SetOffset(-width / 2, -height / 2);
    return frame;
}

// A sequence of count solid frames (owned by the sequence) at 15 frames per second.
inline CSequence* MakeSolidSequence(int count, int width = 10, int height = 6) {
    auto* sequence = new CSequence;
    for (int i = 0; i < count; ++i)
        sequence->AppendFrame(MakeSolidFrame(width, height, static_cast<uint8_t>(10 + i)), false, false);
    return sequence;
}

// The index of a sequence of the sequence list, added on first use under the name.
inline int AddTestSequence(const char* name, int count = 4, int width = 10, int height = 6) {
    int index = GetSequenceList().Find(name);
    if (index < 0)
        index = GetSequenceList().AddObject(MakeSolidSequence(count, width, height), CJString(name));
    return index;
}

// A frame that notes every frame blitted into it and every filled rectangle, and draws them as usual.
class CRecordingFrame : public CFrame {
public:
    CRecordingFrame(int width = 800, int height = 600) { AllocateAndBuildRows(width, height, 32); }

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override {
        m_Blits.push_back(source);
        m_BlitRects.push_back(destRect);
        return CFrame::Blit(source, sourceRect, destRect, blitType);
    }
    void FillRect(const CIntRect& rect, const CColor& colour) override {
        m_Fills.push_back(colour);
        CFrame::FillRect(rect, colour);
    }

    std::vector<CFrameInterface*> m_Blits;
    std::vector<CIntRect> m_BlitRects;
    std::vector<CColor> m_Fills;
};

class CRecordingBrickLayer : public CBrickLayer {
public:
    void Start(CBrickLayout*, bool) override {
        ++m_Starts;
        m_Active = true;
    }
    void Update() override { m_Log.push_back("layer"); }
    void Draw(CFrameInterface*) override { ++m_Draws; }
    bool IsActive() override { return m_Active; }
    void Stop() override {
        ++m_Stops;
        m_Active = false;
    }

    bool m_Active = false;
    int m_Starts = 0;
    int m_Draws = 0;
    int m_Stops = 0;
    std::vector<std::string>& m_Log = Log();

    static std::vector<std::string>& Log() {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
};

// A layered sprite at (x, y) showing a solid frame of the size, with a test behaviour that logs name on every
// update and carries a box outline of the frame's size.
inline CLayeredSprite* MakeLoggingSprite(const char* name, float x, float y, CFrame* frame) {
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(x, y);
    sprite->StorePreviousPosition();
    sprite->AddLayer(nullptr);
    sprite->GetLayer(0)->m_FixedFrame = frame;
    auto* ai = new CTestAI;
    const float halfWidth = static_cast<float>(frame->m_Width) / 2.0f;
    const float halfHeight = static_cast<float>(frame->m_Height) / 2.0f;
    ai->m_Outline = MakeTestBox(-halfWidth, -halfHeight, halfWidth, halfHeight);
    std::string label = name;
    ai->m_OnUpdate = [label](CSprite*) { CRecordingBrickLayer::Log().push_back(label); };
    sprite->AddAI(ai);
    return sprite;
}

// Fake ships and balls for StartNewGame and PutBallInPlay: plain behaviours, and a ball behaviour that stays off
// the real ball's pictures.
inline CPlayfieldMakers MakeFakeMakers() {
    CPlayfieldMakers makers;
    makers.m_MakeShipAI = [](CLayeredSprite*, int, CPlayerController*) -> CSpriteAI* { return new CTestAI; };
    makers.m_MakeBallAI = [](CLayeredSprite* sprite) -> CBallAI* {
        auto* ai = new CBallAI;
        sprite->AddAI(ai);
        return ai;
    };
    makers.m_Preload = [](CPlayfield&) {};
    return makers;
}
