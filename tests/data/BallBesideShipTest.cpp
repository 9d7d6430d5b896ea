// A ball against a ship that stands still, with the pictures the bundled data draws them with: the ship's body and
// paddle, and every ball look a round can give (the players' balls, the small ball, and the balls of the data's
// ball power-ups, large and small). Balls start beside both wings, level with them and below them, at several
// headings and with the ball's picture turned each of its 16 ways, on the Kids difficulty whose bumper keeps them in
// play; none may be within its own width of where it was a second before. A ball that touched the tip of a wing
// from beside it once stood there for good: turned away from the ship and held back at the same place every step.
#include "engine/blit/BlitNormal.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/MathTables.h"
#include "engine/object/Random.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/play/BallAI.h"
#include "game/play/BallPlugIn.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"
#include "game/play/PowerUpKinds.h"
#include "game/play/SpriteLayer.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/Ranks.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace in_process_game;

namespace {

constexpr float kShipX = 300.0f;
// How far from the ship's centre the balls start, on either side: a few steps from the tips of the wings.
constexpr float kStartAcross = 56.0f;
// The starts: from level with the top of the paddle to below the wings, a pixel apart, and the headings below the
// level (negative: above it). Each start is tried with two of the 16 turns of the ball's picture, half a turn
// apart, and the next start with the next two: every turn meets every part of the sweep.
constexpr float kTopY = 540.0f;
constexpr float kBottomY = 578.0f;
const float kHeadings[] = {-4.0f, 0.0f, 2.0f, 6.0f, 12.0f, 25.0f};
constexpr int kTurnsApart = 8;
// The ball's speeds: the Kids one.
const float kSpeeds[] = {3.3333333f};
constexpr int kSecond = 60;
// The longest a start is followed. Once the ball has left the ship's surroundings nothing is left to meet.
constexpr int kLongestRun = 150;
// Starts whose faults are described in the results.
constexpr long kDescribed = 10;

// A look of the ball: its picture (a sequence, 0 for the player's own), the ball power that gives it its picture
// (none for a player's ball) and its size.
struct CBallLook {
    std::string m_Name;
    int32_t m_Sequence = 0;
    const CBallPlugIn* m_PlugIn = nullptr;
    bool m_Small = false;
};

// The balls players have from the start and those their ranks unlock, and every ball power of the data, each large
// and small.
std::vector<CBallLook> BallLooks() {
    std::set<int32_t> sequences;
    CRanks* ranks = GetRanks();
    for (int i = 0; ranks != nullptr && i < ranks->m_PreUnlockedBalls.GetCount(); ++i)
        sequences.insert(ranks->m_PreUnlockedBalls[i]);
    for (int i = 0; ranks != nullptr && i < ranks->GetRankCount(); ++i)
        sequences.insert(ranks->GetRank(i)->m_BallToUnlock);
    sequences.erase(0);
    std::vector<CBallLook> looks;
    for (const int32_t sequence : sequences)
        for (const bool small : {false, true})
            looks.push_back({std::string(small ? "small " : "") + GetSequenceList().GetItemName(sequence), sequence,
                             nullptr, small});
    CPowerUpTypeArray& powerUps = GetPowerUpTypeArray();
    for (int i = 0; i < powerUps.GetCount(); ++i) {
        auto* adds = dynamic_cast<CPowerUpAddPlugInToBall*>(powerUps.GetAt(i));
        auto* plugIn = adds != nullptr ? dynamic_cast<CBallPlugInType1*>(adds->m_PlugInToAddToBalls) : nullptr;
        if (plugIn == nullptr)
            continue;
        for (const bool small : {false, true})
            looks.push_back({std::string(small ? "small " : "") + powerUps.GetItemName(i), 0, plugIn, small});
    }
    return looks;
}

// A ball of the look at the place with the velocity, its picture at the turn (of 16) and held there: it neither
// rolls nor turns until a bounce spins it.
CLayeredSprite* AddBall(CPlayfield* playfield, const CBallLook& look, const CFPoint& at, const CFPoint& velocity,
                        int turn) {
    auto* sprite = new CLayeredSprite;
    sprite->SetPosition(at.x, at.y);
    sprite->StorePreviousPosition();
    auto* ai = new CBallAI(look.m_Sequence);
    ai->AttachToSprite(sprite, nullptr, look.m_Small);
    if (look.m_PlugIn != nullptr)
        if (auto* copy = dynamic_cast<CBallPlugIn*>(look.m_PlugIn->Duplicate()))
            ai->AddPlugIn(copy, false, true);
    sprite->m_Velocity = velocity;
    ai->m_AnimationSpin = 0.0f;
    ai->m_RotationSpin = 0.0f;
    ai->m_SpinAngle = static_cast<float>(turn) * kTwoPi / 16.0f;
    sprite->GetLayer(0)->m_Angle = SnapAngleTo16(ai->m_SpinAngle);
    playfield->GetBalls().Append(sprite);
    return sprite;
}

// What the pixel test sees of the ball: the place and the opacity of every pixel of its picture, for every frame
// and each of the 16 turns, and how many of its layers it tests. Looks of the same outline meet the ship alike,
// whatever their colours: one of them stands for all.
std::string OutlineOf(CLayeredSprite* ball) {
    std::string outline = std::to_string(ball->GetLayerCount());
    CSpriteLayer* layer = ball->GetLayer(0);
    const uint32_t frames = layer->m_Sequence != nullptr ? layer->m_Sequence->GetFrameCount() : 0;
    for (int turn = 0; turn < 16; ++turn) {
        layer->m_Angle = SnapAngleTo16(static_cast<float>(turn) * kTwoPi / 16.0f);
        for (uint32_t f = 0; f < frames; ++f) {
            layer->SetFrame(static_cast<int32_t>(f));
            CFrame* picture = ball->GetLayerFrame(0);
            if (picture == nullptr) {
                outline += "|none";
                continue;
            }
            CIntRect bounds;
            picture->GetBounds(bounds);
            const CIntRect whole{0, 0, bounds.Width(), bounds.Height()};
            CFrame copy;
            copy.AllocateAndBuildRows(whole.Width(), whole.Height(), 32);
            copy.FillRect(whole, CColor());
            copy.Blit(picture, whole, whole, GetBlitNormal());
            outline += "|" + std::to_string(bounds.left) + " " + std::to_string(bounds.top) + " " +
                       std::to_string(bounds.right) + " " + std::to_string(bounds.bottom) + ":";
            for (int y = 0; y < whole.Height(); ++y)
                for (int x = 0; x < whole.Width(); ++x)
                    outline += static_cast<char>(copy.GetRow(y)[x * 4 + 3]);
        }
    }
    return outline;
}

// The ship's pictures and the room around them within which a ball of the width may still meet it.
CIntRect Surroundings(CSprite* ship, float width) {
    CIntRect box;
    ship->GetBounds(box);
    box.Offset(ship->m_X, ship->m_Y);
    const int margin = static_cast<int>(std::ceil(width));
    box.Inflate(margin, margin);
    return box;
}

bool Inside(const CIntRect& box, const CFPoint& at) {
    return at.x >= static_cast<float>(box.left) && at.x <= static_cast<float>(box.right) &&
           at.y >= static_cast<float>(box.top) && at.y <= static_cast<float>(box.bottom);
}

// The playfield with the ship alone: what a start left (its ball, a ball power's shots, sparks) goes, and so do the
// round's bricks and the ball it put on the ship.
void LeaveTheShipAlone(CPlayfield* playfield) {
    for (CSpriteList* list : {&playfield->GetBalls(), &playfield->GetSecondBalls(), &playfield->GetPowerUps(),
                              &playfield->GetShots(), &playfield->GetBricks()})
        list->DeleteAll();
    for (int i = 0; i < CPlayfield::kLayerListCount; ++i)
        playfield->GetLayerList(i).DeleteAll();
}

// One step of what moves here, as the playfield's step runs it: the balls, the ship, and the passes between them.
void StepBallsAndShip(CPlayfield* playfield) {
    playfield->GetBalls().UpdateAll();
    playfield->GetShips().UpdateAll();
    playfield->CollideSprites();
}

// The ball followed from its start until it has left the ship's surroundings (or the longest run): the step at which
// it was within its width of where it was a second before, or -1.
int StepResting(CPlayfield* playfield, CSprite* ship, CLayeredSprite* ball, long& steps) {
    const float width = 2.0f * GetBallAI(ball)->GetRadius();
    const CIntRect near = Surroundings(ship, width);
    std::vector<CFPoint> path;
    bool wasNear = false;
    for (int step = 0; step < kLongestRun && !ball->IsDead(); ++step) {
        StepBallsAndShip(playfield);
        ++steps;
        Check(ship->m_Position.x == kShipX, "the ship stands still", step);
        path.push_back(ball->m_Position);
        const bool isNear = Inside(near, ball->m_Position);
        if (wasNear && !isNear)
            return -1;
        wasNear = wasNear || isNear;
        if (path.size() <= kSecond)
            continue;
        const CFPoint& before = path[path.size() - 1 - kSecond];
        const float dx = ball->m_Position.x - before.x;
        const float dy = ball->m_Position.y - before.y;
        if (dx * dx + dy * dy < width * width)
            return step;
    }
    return -1;
}

// What the sweep found.
struct CSweepCounts {
    long m_Starts = 0;
    long m_Steps = 0;
    long m_Resting = 0;
};

// One start: a ball of the look at the place, heading that many degrees below the level towards the ship at the
// speed, its picture at the turn. A ball found resting is counted, and the first few are described.
void TryStart(CPlayfield* playfield, CSprite* ship, const CBallLook& look, const CFPoint& from, float degrees,
              float speed, int turn, CSweepCounts& counts) {
    const float radians = degrees * kPi / 180.0f;
    const float towards = from.x < ship->m_Position.x ? 1.0f : -1.0f;
    CLayeredSprite* ball =
        AddBall(playfield, look, from, CFPoint(towards * speed * std::cos(radians), speed * std::sin(radians)), turn);
    ++counts.m_Starts;
    const int step = StepResting(playfield, ship, ball, counts.m_Steps);
    if (step >= 0 && ++counts.m_Resting <= kDescribed) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "resting: %s at speed %.2f from %.0f %.0f at %.0f degrees below the level, turn %d, at step %d "
                      "at %.1f %.1f moving %.3f %.3f",
                      look.m_Name.c_str(), static_cast<double>(speed), static_cast<double>(from.x),
                      static_cast<double>(from.y), static_cast<double>(degrees), turn, step,
                      static_cast<double>(ball->m_Position.x), static_cast<double>(ball->m_Position.y),
                      static_cast<double>(ball->m_Velocity.x), static_cast<double>(ball->m_Velocity.y));
        Record(text, 1);
    }
    LeaveTheShipAlone(playfield);
}

// Every start of the sweep with a ball of the look.
void SweepLook(CPlayfield* playfield, CSprite* ship, const CBallLook& look, CSweepCounts& counts) {
    int row = 0;
    for (const float speed : kSpeeds)
        for (const float side : {-1.0f, 1.0f})
            for (float y = kTopY; y <= kBottomY; y += 1.0f)
                for (const float degrees : kHeadings) {
                    for (int turn = row++ % kTurnsApart; turn < 16; turn += kTurnsApart)
                        TryStart(playfield, ship, look, CFPoint(kShipX + side * kStartAcross, y), degrees, speed, turn,
                                 counts);
                }
}

void SweepBesideTheStillShip(const std::string& folder) {
    CCaromble* game = StartGame(folder);
    CPlayfield* playfield = game->GetPlayfield();
    Check(GetCurrentMainMenu() != nullptr, "the main menu");
    GetCurrentMainMenu()->Close();
    const int set = GetRoundSetList().Find("Caromble Emberwastes Standard");
    Check(set >= 0, "the bundled round set");
    SetSelectedRoundSetIndex(set);
    g_GameRandom.Seed(93);
    g_MiscRandom.Seed(39);
    // Kids, round 3, the ship brought to its place and the round laid, with the ball on the ship.
    game->StartNewGame(0, 2, false);
    CAutopilot player(game);
    const int pointer = CAutopilot::PointerFor(kShipX);
    for (int i = 0; i < 600 && (!game->IsPlaying() || playfield->GetLevelState() || player.HeldBall() == nullptr); ++i)
        player.Step(pointer, false);
    Check(player.HeldBall() != nullptr, "the round starts with the ball on the ship");
    LeaveTheShipAlone(playfield);
    CSprite* ship = playfield->GetShips().GetFirst();
    Check(ship != nullptr && ship->m_Position.x == kShipX, "the ship stands at its place");
    Check(ship->GetLayerFrame(kShipLayerBody) != nullptr && ship->GetLayerFrame(kShipLayerShield) != nullptr,
          "the ship shows its body and its paddle");

    // The start the fault was traced from: the player's ball from the left, 2 degrees below the level, unturned.
    CSweepCounts traced;
    TryStart(playfield, ship, CBallLook{"ball", 0, nullptr, false}, CFPoint(230.0f, 557.0f), 2.0f, kSpeeds[0], 0,
             traced);
    Record("traced start resting", traced.m_Resting);

    const std::vector<CBallLook> looks = BallLooks();
    std::set<std::string> outlines;
    CSweepCounts counts;
    for (const CBallLook& look : looks) {
        const bool seen = !outlines.insert(OutlineOf(AddBall(playfield, look, CFPoint(), CFPoint(), 0))).second;
        LeaveTheShipAlone(playfield);
        if (!seen)
            SweepLook(playfield, ship, look, counts);
    }
    Record("ball looks", static_cast<long>(looks.size()));
    Record("outlines", static_cast<long>(outlines.size()));
    Record("starts", counts.m_Starts);
    Record("steps", counts.m_Steps);
    Record("resting", counts.m_Resting);
    std::_Exit(0);
}

} // namespace

TEST(BallBesideShip, NoBallRestsBesideAStillShipWhereverItMeetsIt) {
    const CChildGameRun run =
        RunGameInChild("CAROMBLE_BALL_SHIP_FOLDER", "caromble-ball-ship", &SweepBesideTheStillShip);
    std::printf("%s", run.m_Results.c_str());
    std::map<std::string, long> results = ParseResults(run.m_Results);
    // The players' balls and the ball powers, each large and small, in two outlines at least.
    EXPECT_GE(results["outlines"], 2);
    EXPECT_GE(results["ball looks"], 8);
    EXPECT_GT(results["starts"], 0);
    EXPECT_EQ(results["traced start resting"], 0) << run.m_Results;
    EXPECT_EQ(results["resting"], 0) << run.m_Results;
}
