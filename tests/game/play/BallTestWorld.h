// A small world for the ball and ship tests: a playfield, the named sequences the ball and ship ask for (each one
// small opaque frame), an input whose actions, mouse and joystick the test sets, seeded random generators, and
// helpers that put balls and ships on the playfield.
#pragma once

#include "engine/app/Mouse.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/TransformedFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/play/BallAI.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ship/PlayerAI.h"

#include <cmath>
#include <memory>
#include <vector>

class CTestShipInput : public CShipInput {
public:
    bool IsActionSet(int action) override { return action >= 0 && action < 2 && m_Set[action]; }
    bool IsActionHeld(int action) override { return action >= 0 && action < 2 && m_Held[action]; }
    int GetMouseId() override { return -1; }
    bool HasJoystick() override { return m_HasJoystick; }
    float GetJoystickX() override { return m_JoystickX; }

    bool m_Set[2] = {false, false};
    bool m_Held[2] = {false, false};
    bool m_HasJoystick = false;
    float m_JoystickX = 0.0f;
};

// The general object "UI Layout" as far as the ball reads it.
class CTestUILayout : public CObject {
public:
    CTestUILayout() {
        ConstructPropertyMembers(SGetClassInfo());
        SetDefaults();
    }
    ~CTestUILayout() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_KidsBumperThickness = 0;
};

inline CFrame* MakeTestBallFrame(int width, int height) {
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(width, height, 32);
    frame->Fill(CColor(200, 200, 255, 255));
    return frame;
}

class CBallTestWorld {
public:
    CBallTestWorld() {
        EnsureAssets();
        g_GameRandom.Seed(12345);
        g_MiscRandom.Seed(54321);
        m_Playfield.m_Game.m_Difficulty = 1;
        m_Playfield.m_Game.m_MaxPlayers = 1;
        m_Playfield.m_ShowScoreboard = true;
    }
    // The rotated copies of the test pictures are dropped with each world, so that none outlives its frame.
    ~CBallTestWorld() {
        m_Playfield.ClearAllLists();
        for (CFrame* frame : Frames())
            ReleaseTransformedFrameCache(frame);
    }

    static std::vector<CFrame*>& Frames() {
        static std::vector<CFrame*> s_Frames;
        return s_Frames;
    }

    static void EnsureAssets() {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        static const char* const kSmall[] = {"Ball",
                                             "Small Ball",
                                             "Ball/Small Ball",
                                             "Player Parts/Thrust Left",
                                             "Player Parts/Thrust Right",
                                             "RS Small Guns Recoil Left",
                                             "RS Small Guns",
                                             "Fire Look",
                                             "Power Ups/Stinger Missile",
                                             "Player Ship/Big Shot"};
        for (const char* name : kSmall)
            AddSequence(name, 16, 16);
        static const char* const kShields[] = {"RS Small Shield", "RS Small Shield 2", "RS Normal Shield",
                                               "RS Long Shield", "RS Biggest Shield"};
        for (const char* name : kShields)
            AddSequence(name, 40, 12);
        auto* layout = new CTestUILayout;
        layout->m_KidsBumperThickness = 20;
        GetGeneralObjectArray().AddObject(layout, CJString("UI Layout"));
    }

    static void AddSequence(const char* name, int width, int height) {
        auto* sequence = new CSequence;
        CFrame* frame = MakeTestBallFrame(width, height);
        Frames().push_back(frame);
        sequence->AppendFrame(frame, false, true);
        GetSequenceList().AddObject(sequence, CJString(name));
    }

    // A ball of the main list at (x, y) with the velocity.
    CLayeredSprite* AddBall(float x, float y, float vx, float vy, bool small = false) {
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(x, y);
        sprite->StorePreviousPosition();
        auto* ai = new CBallAI;
        ai->AttachToSprite(sprite, nullptr, small);
        sprite->m_Velocity = CFPoint(vx, vy);
        ai->m_Speed = std::sqrt(vx * vx + vy * vy);
        m_Playfield.GetBalls().Append(sprite);
        return sprite;
    }

    CLayeredSprite* AddShip(float x, float y, CShipInput* input, int player = 0) {
        auto* sprite = new CLayeredSprite;
        sprite->SetPosition(x, y);
        auto* ai = new CPlayerAI(sprite, 0, player, input);
        sprite->AddAI(ai);
        m_Playfield.GetShips().Append(sprite);
        return sprite;
    }

    // Moves the ball by its velocity and runs its behaviour, as one step of its list does.
    static void Step(CSprite* ball) { ball->Update(); }

    CPlayfield m_Playfield;
};

inline float DegreesOf(const CFPoint& v) {
    return WrapAngle(std::atan2(v.y, v.x)) * 57.29578f;
}
