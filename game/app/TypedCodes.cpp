// The commands of the typed codes, their registration, and the per-frame slow motion, dirty-rectangle display and
// performance table.
#include "game/app/TypedCodes.h"

#include "engine/app/Keyboard.h"
#include "engine/blit/BlitXParams.h"
#include "engine/files/FileListList.h"
#include "engine/files/Localization.h"
#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/FunctionCommandRegistry.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/shapes/Font.h"
#include "game/app/Caromble.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickPoisonousSpaceship.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelBuilder.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/SpriteLayer.h"
#include "game/play/ship/PlayerAI.h"
#include "game/progress/Achievement.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <cmath>

namespace {

CLocalizedString g_ControlsReversedText("Controls reversed");
CLocalizedString g_CrazyPointsText("Crazy points display");
CLocalizedString g_NormalPointsText("Normal points display");
CLocalizedString g_RankIncreasedText("Rank Increased");
CLocalizedString g_RankAlreadyHighText("Rank Already High");
CLocalizedString g_RankMinimizedText("Rank Minimized");
CLocalizedString g_DirtyRectDisplayText("Direct rect display enabled. Press F3 show show");
CLocalizedString g_BrickLayerNamesOffText("Display Brick Layer Names Disabled");
CLocalizedString g_BrickLayerNamesOnText("Display Brick Layer Names Enabled");
CLocalizedString g_LevelDebuggerOnText("Level debugger enabled.");
CLocalizedString g_LevelDebuggerOffText("Level debugger disabled.");
CLocalizedString g_SlowMotionText("Slow Motion enabled. Left Shift+Alt for slow. Add left Ctrl for slower.");
CLocalizedString g_FontDebugText("Font debugging enabled. Mouse over a character to see its unicode value.");
CLocalizedString g_AllPlanetsUnlockedText("All Levels On All Planets Unlocked");
CLocalizedString g_SetUnlockedText("All levels in set unlocked");
CLocalizedString g_LastCheckpointsText("Last Checkpoints Unlocked");
CLocalizedString g_AllButTwoRingsText("All but 2 levels ring collected");
CLocalizedString g_AllRingsText("All rings collected");

// Key codes in the form the keyboard object's IsKeyDown and WasKeyPressed take them; RunSlowMotion
// and ShowDirtyRectangleDisplay read them.
constexpr int kKeyLeftCtrl = 29;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyLeftAlt = 56;
constexpr int kKeyF3 = 61;
// GetExperienceToTopRank counts up to this many points. kEveryRound goes in as the round index of
// the round-completion calls made by the unlock codes.
constexpr uint32_t kTopRankPoints = 1100;
constexpr uint32_t kEveryRound = 999;

// Show and Add do nothing when there is no centre display. Show gives a message its own line, and
// Add puts one under it, as ProbeFreeupAny does through its two calls.
void Show(const CJString& text) {
    if (CZuzEZivadoDisplay* display = GetZuzEZivado())
        display->ShowText(text, 1, 4.0f);
}

void Add(const CJString& text) {
    if (CZuzEZivadoDisplay* display = GetZuzEZivado())
        display->AddText(text, 1);
}

void Invalidate() {
    if (CCaromble* game = GetCaromble())
        game->InvalidateScreen();
}

// Flags the playfield's cheating penalty. Only the sideways-ball codes, slow motion and
// ProbeSettleStage call it; the display codes do not.
void MarkCheating() {
    if (CPlayfield* playfield = GetPlayfield())
        playfield->PenalizeCheating(true);
}

// Null when there is no playfield or no ship. Only ship 0 is looked at, and GetFirstBall likewise
// looks only at ball 0.
CPlayerAI* GetFirstPlayer() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || playfield->GetShips().GetCount() == 0)
        return nullptr;
    return GetPlayerAI(playfield->GetShips().GetAt(0));
}

CSprite* GetFirstBall() {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || playfield->GetBalls().GetCount() == 0)
        return nullptr;
    return playfield->GetBalls().GetAt(0);
}

// Flips the mirror flag of the first ship's player. The message and the sound come even when there
// is no ship.
void TrickUpended() {
    if (CPlayerAI* player = GetFirstPlayer())
        player->m_Mirror = !player->m_Mirror;
    Show(CJString(g_ControlsReversedText));
    PlayConfirmSound();
}

// The first ball leaves sideways at its present speed, with a slight downward drift.
void SendFirstBallSideways(float direction) {
    MarkCheating();
    if (CSprite* ball = GetFirstBall()) {
        // Example: a velocity of (3, 4) gives a speed of 5, and then (5, 0.02) or (-5, 0.02). The
        // whole speed goes into x.
        const float speed =
            std::sqrt(ball->m_Velocity.x * ball->m_Velocity.x + ball->m_Velocity.y * ball->m_Velocity.y);
        ball->m_Velocity.x = direction * speed;
        ball->m_Velocity.y = 0.02f;
    }
    PlayConfirmSound();
}

// ProbeNextX and ProbePrev differ only in the sign they pass, +1 or -1.
void ProbeNextX() {
    SendFirstBallSideways(1.0f);
}

void ProbePrev() {
    SendFirstBallSideways(-1.0f);
}

void Trickolmo() {
    int32_t& multiplier = GetGameSwitches().m_PointsDisplayMultiplier;
    // Any multiplier other than 1 goes back to 1, so the code toggles between 1 and 57.
    if (multiplier == 1) {
        multiplier = 57;
        Show(CJString(g_CrazyPointsText));
    } else {
        multiplier = 1;
        Show(CJString(g_NormalPointsText));
    }
    PlayConfirmSound();
}

void ViewHzr() {
    if (CCaromble* game = GetCaromble())
        game->SetDisplayFps(!game->GetDisplayFps());
    PlayConfirmSound();
    Invalidate();
}

void DrawQ() {
    // TransformedBlitsOff is a global flag flipped here. Invalidating the screen makes the next
    // draw redraw it all with the new setting.
    TransformedBlitsOff = !TransformedBlitsOff;
    Show(CJString(TransformedBlitsOff ? "Scaling Disabled" : "Scaling Enabled"));
    PlayConfirmSound();
    Invalidate();
}

void StoredSizn() {
    // The setting is read back after it is set, so the message shows the new value.
    SetUseTransformedFrames(!GetUseTransformedFrames());
    PlayConfirmSound();
    Show(CJString(GetUseTransformedFrames() ? "Cached Scaling Enabled" : "Realtime Scaling Enabled"));
    Invalidate();
}

void ProbeTopStep() {
    // Example: at 1000 points, 100 are added and "Rank Increased" shows. At 1100 or more nothing
    // is added.
    const int32_t missing = GetExperienceToTopRank(GetCurrentPlayerExperiencePoints());
    if (missing > 0) {
        AddExperiencePoints(missing);
        Add(CJString(g_RankIncreasedText));
    } else {
        Add(CJString(g_RankAlreadyHighText));
    }
    PlayConfirmSound();
}

void ProbeLowStep() {
    // Passes the current points negated, so 350 points give -350.
    AddExperiencePoints(-static_cast<int32_t>(GetCurrentPlayerExperiencePoints()));
    Show(CJString(g_RankMinimizedText));
    PlayConfirmSound();
}

void SmudgeBox() {
    // Only switches the display on; no code in this file switches it off again.
    GetGameSwitches().m_DirtyRectDisplay = true;
    Show(CJString(g_DirtyRectDisplayText));
    PlayConfirmSound();
}

void TileSetterLabl() {
    bool& on = GetGameSwitches().m_BrickLayerNameDisplay;
    // The message is picked before the flag flips, so a flag that was on shows the disabled text.
    Show(CJString(on ? g_BrickLayerNamesOffText : g_BrickLayerNamesOnText));
    on = !on;
    if (on) {
        Add(CJString("Last Brick Layer Was"));
        // On the turn that switches it on, the last brick layer's effect name follows as a second
        // line.
        Add(GetBrickLayerEffectName());
    }
    PlayConfirmSound();
}

void TraceUp() {
    EnableBrickInformation();
    Show(CJString(g_LevelDebuggerOnText));
    PlayConfirmSound();
}

void TraceDwn() {
    DisableBrickInformation();
    Show(CJString(g_LevelDebuggerOffText));
    PlayConfirmSound();
}

void CreepSpeed() {
    // Only arms slow motion. RunSlowMotion applies it while left Shift and left Alt are held.
    GetGameSwitches().m_SlowMotion = true;
    Show(CJString(g_SlowMotionText));
    PlayConfirmSound();
}

void TraceType() {
    // The font's debug boxes and the switch are flipped together. The message appears only on the
    // turn that sets the switch.
    CFont::ToggleDebugBoxes();
    bool& shown = GetGameSwitches().m_FontDebugShown;
    shown = !shown;
    if (shown)
        Show(CJString(g_FontDebugText));
    PlayConfirmSound();
}

// Every planet's round set of every quest, as far as the current player has a record of it.
void UnlockEveryPlanet() {
    CQuestArray& quests = GetQuestArray();
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    // These are skipped: a null quest or planet, a round set index outside the list, or a set with
    // no stats record for the current player. With no current player nothing is marked.
    for (int q = 0; q < quests.GetCount(); ++q) {
        CQuest* quest = quests.GetAt(q);
        if (quest == nullptr)
            continue;
        for (int p = 0; p < quest->GetPlanetCount(); ++p) {
            CPlanetInfo* planet = quest->GetPlanet(p);
            if (planet == nullptr || planet->m_RoundSet < 0 || planet->m_RoundSet >= GetRoundSetList().GetCount())
                continue;
            if (player == nullptr ||
                player->FindStatsForRoundSet(GetRoundSetList().GetItemNameString(planet->m_RoundSet)) == nullptr)
                continue;
            MarkRoundCompletedInRoundSet(planet->m_RoundSet, kEveryRound);
        }
    }
}

void ProbeReleaseGlobes() {
    UnlockEveryPlanet();
    Show(CJString(g_AllPlanetsUnlockedText));
    PlayConfirmSound();
}

// Runs both unlocks in turn, so two confirm sounds play and the rank text is added under the
// planets message.
void ProbeFreeupAny() {
    ProbeReleaseGlobes();
    ProbeTopStep();
}

void ProbeFreeupGrp() {
    MarkRoundCompletedInSelectedRoundSet(kEveryRound);
    Show(CJString(g_SetUnlockedText));
    PlayConfirmSound();
}

void LoadAllAssets() {
    Show(CJString("All assets loaded"));
    PlayConfirmSound();
    // The message and the sound come before LoadAll(true), which runs within this call.
    GetFileListList().LoadAll(true);
}

void ProbeFreeupTail() {
    // The last round becomes playable; a set of fewer than two rounds has no round before its last.
    const int count = GetProgressLink().GetRoundCount();
    // Example: a set of 10 rounds marks round index 8 completed. With 0 or 1 rounds nothing is
    // marked, but the message still shows.
    if (count >= 2)
        MarkRoundCompletedInSelectedRoundSet(static_cast<uint32_t>(count - 2));
    Show(CJString(g_LastCheckpointsText));
    PlayConfirmSound();
}

void SafeZoneDisplay() {
    // Shows its message and plays the sound only; it changes no setting.
    Show(CJString("Safe Zone Display Toggled"));
    PlayConfirmSound();
}

// All five rings of every round of the selected set from the given round on, under each round's saved checksum.
void RecordRingsFrom(int first) {
    CProgressLink& link = GetProgressLink();
    const int count = link.GetRoundCount();
    // Rounds with no layout are skipped. ProbeHasLoops starts at 2, so rounds 0 and 1 keep their
    // rings as they were.
    for (int round = first; round < count; ++round) {
        CBrickLayout* level = link.GetRound(round);
        if (level == nullptr)
            continue;
        // Ring numbers run from 1 to 5, and each is stored under the layout's saved checksum.
        for (uint32_t ring = 1; ring <= 5; ++ring)
            SetRingFoundInSelectedRoundSet(static_cast<uint32_t>(round), ring, true, level->m_SavedChecksum);
    }
}

void ProbeHasLoops() {
    RecordRingsFrom(2);
    Show(CJString(g_AllButTwoRingsText));
    PlayConfirmSound();
}

void ProbeWholeLoop() {
    RecordRingsFrom(0);
    Show(CJString(g_AllRingsText));
    PlayConfirmSound();
}

void EndUsFast() {
    CSprite* ball = GetFirstBall();
    // Nothing happens when there is no ball, or while the first player holds that ball.
    if (ball == nullptr)
        return;
    if (CPlayerAI* player = GetFirstPlayer(); player != nullptr && player->GetHeldBall() == ball)
        return;
    // Both the float position and the integer m_X and m_Y are set, so that the two agree.
    ball->m_Position.x = 320.0f;
    ball->m_Position.y = 600.0f;
    ball->m_X = 320;
    ball->m_Y = 600;
}

void WatchDog() {
    // Toggles profiling, which also decides whether DrawPerformanceTable draws anything.
    RequestProfiling(!IsProfilingOn());
}

void ProbeBreedRocketbox() {
    CBrickStyleSheetPoisonousSpaceship* spawner = GetPoisonousSpaceshipStyleSheet();
    // Nothing happens, not even the sound, without a poisonous spaceship style sheet.
    if (spawner == nullptr)
        return;
    spawner->SpawnSpaceship();
    PlayConfirmSound();
}

void ProbeSettleStage() {
    if (CPlayfield* playfield = GetPlayfield()) {
        CSpriteList& bricks = playfield->GetBricks();
        // Null sprites, sprites without a brick and dead sprites are skipped. Each other brick is
        // destroyed with an empty hitter record.
        for (size_t i = 0; i < bricks.GetCount(); ++i) {
            CSprite* sprite = bricks.GetAt(i);
            CBrickBase* brick = sprite != nullptr ? GetBrickOfSprite(sprite) : nullptr;
            if (brick == nullptr || sprite->IsDead())
                continue;
            // Points for these go to the common score, not to a player.
            brick->m_PlayerIndex = 42;
            brick->Destroy(CBrickHitterRecord());
        }
    }
    // Cheating is flagged even when there is no playfield.
    MarkCheating();
    PlayConfirmSound();
}

void ProbeClearDistinctions() {
    ResetCurrentPlayerAchievements();
    PlayConfirmSound();
}

// Performance table layout.
constexpr int kTableRight = 760;
constexpr int kTableTop = 30;
constexpr int kTableBottom = 570;

// Measures DrawPerformanceTable's own time, so the drawing of the table shows up among the
// monitors it lists.
CPerformanceMonitor g_DrawPerformanceDataMonitor("Draw_PerformanceData");

} // namespace

int32_t GetExperienceToTopRank(uint32_t points) {
    // Example: 1000 points give 100, while 1100 or 1500 give 0, never a negative number.
    return points < kTopRankPoints ? static_cast<int32_t>(kTopRankPoints - points) : 0;
}

void RegisterTypedCodes(CFunctionCommandRegistry& registry) {
    // ProbeFreeupGrp is registered under two names, so the 29 registrations call 28 functions.
    AddStandardTypedCodeSubstitutions(registry);
    registry.RegisterFunctionCommand("TrickUpended", TrickUpended);
    registry.RegisterFunctionCommand("probenextx", ProbeNextX);
    registry.RegisterFunctionCommand("probeprev", ProbePrev);
    registry.RegisterFunctionCommand("Trickolmo", Trickolmo);
    registry.RegisterFunctionCommand("viewHZR", ViewHzr);
    registry.RegisterFunctionCommand("drawq", DrawQ);
    registry.RegisterFunctionCommand("storedsizn", StoredSizn);
    registry.RegisterFunctionCommand("probetopstep", ProbeTopStep);
    registry.RegisterFunctionCommand("probelowstep", ProbeLowStep);
    registry.RegisterFunctionCommand("smudgebox", SmudgeBox);
    registry.RegisterFunctionCommand("tilesetterlabl", TileSetterLabl);
    registry.RegisterFunctionCommand("traceup", TraceUp);
    registry.RegisterFunctionCommand("tracedwn", TraceDwn);
    registry.RegisterFunctionCommand("creepspeed", CreepSpeed);
    registry.RegisterFunctionCommand("tracetype", TraceType);
    registry.Enable();
    registry.RegisterFunctionCommand("ProbeReleaseGlobes", ProbeReleaseGlobes);
    registry.RegisterFunctionCommand("ProbeFreeupAny", ProbeFreeupAny);
    registry.RegisterFunctionCommand("ProbeFreeupGrp", ProbeFreeupGrp);
    registry.RegisterFunctionCommand("LBAY[LEFT]XA", LoadAllAssets);
    registry.RegisterFunctionCommand("BAXBAX", ProbeFreeupGrp);
    registry.RegisterFunctionCommand("ProbeFreeupTail", ProbeFreeupTail);
    registry.RegisterFunctionCommand("AABBAA", SafeZoneDisplay);
    registry.RegisterFunctionCommand("ProbeHasLoops", ProbeHasLoops);
    registry.RegisterFunctionCommand("ProbeWholeLoop", ProbeWholeLoop);
    registry.RegisterFunctionCommand("EndUsFast", EndUsFast);
    registry.RegisterFunctionCommand("wdog", WatchDog);
    registry.RegisterFunctionCommand("ProbeBreedRocketbox", ProbeBreedRocketbox);
    registry.RegisterFunctionCommand("ProbeSettleStage", ProbeSettleStage);
    registry.RegisterFunctionCommand("ProbeClearDistinctions", ProbeClearDistinctions);
}

void RegisterGameTypedCodes() {
    // The flag is set before registering, so any later call returns at once.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    RegisterTypedCodes(GetFunctionCommandRegistry());
}

bool RunSlowMotion(float& step) {
    CGameSwitches& switches = GetGameSwitches();
    CKeyboard& keyboard = GetKeyboard();
    // Without the switch, or with either key up, the step runs with its length unchanged.
    if (!switches.m_SlowMotion || !keyboard.IsKeyDown(kKeyLeftShift) || !keyboard.IsKeyDown(kKeyLeftAlt))
        return true;
    MarkCheating();
    // Example at steps of 1/60 s: without Ctrl the sum passes 0.075 on the fifth step, so one step
    // in five runs. With Ctrl the sum passes 0.15 around the ninth or tenth step.
    const float threshold = keyboard.IsKeyDown(kKeyLeftCtrl) ? 0.15f : 0.075f;
    switches.m_SlowMotionTime += step;
    if (switches.m_SlowMotionTime <= threshold)
        return false;
    // The step that runs gets a fixed length of 1/60, whatever time has gathered, and the sum
    // starts again from zero.
    switches.m_SlowMotionTime = 0.0f;
    step = 1.0f / 60.0f;
    return true;
}

void ShowDirtyRectangleDisplay() {
    if (!GetGameSwitches().m_DirtyRectDisplay || !GetKeyboard().WasKeyPressed(kKeyF3))
        return;
    // The colour is built once. Each F3 press fills the whole screen frame with it.
    static const CColor s_Blue(0, 0, 255, 255);
    GetScreenFrame().Fill(s_Blue);
}

std::vector<CPerformanceTableLine> MakePerformanceTableLines(int lineHeight) {
    std::vector<CPerformanceTableLine> lines;
    // Every share is taken of the everything monitor's inclusive sum. A zero sum returns no lines,
    // which also avoids dividing by zero.
    const double frameTime = static_cast<double>(GetEverythingMonitor().GetInclusiveSum());
    if (frameTime == 0.0)
        return lines;
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    const int cursor = GetPerformanceMonitorCursor();
    int y = kTableTop;
    for (int i = 0; i < list.GetCount(); ++i) {
        CPerformanceMonitor* monitor = list.GetAt(i);
        // A monitor with no calls gives no line and does not move y.
        if (monitor->GetCallsSum() != 0) {
            y += lineHeight;
            const int frames = monitor->GetFramesRecorded();
            // A monitor with no recorded frames shows 0 calls per frame.
            const double callsPerFrame = frames > 0 ? static_cast<double>(monitor->GetCallsSum()) / frames : 0.0;
            CPerformanceTableLine line{y, CJString(), CJString()};
            // "*" follows a monitor whose IsSelected is true, and "=" follows the one at the
            // cursor index.
            line.m_Name.Format("%s%s%s", monitor->GetName(), monitor->IsSelected() ? "*" : " ",
                               i == cursor ? "=" : " ");
            // Example: 30 calls over 10 frames, inclusive 25 and exclusive 5 of a frame sum of
            // 100, print "  3.0,  25.0%,   5.0%".
            line.m_Times.Format("%5.1f, %5.1f%%, %5.1f%%", callsPerFrame,
                                100.0 * static_cast<double>(monitor->GetInclusiveSum()) / frameTime,
                                100.0 * static_cast<double>(monitor->GetExclusiveSum()) / frameTime);
            lines.push_back(line);
        }
        // The check comes after the push, so the first line past 570 is still kept. At height 20,
        // lines fall at 50, 70, ..., 570 and 590, and then the loop stops.
        if (y > kTableBottom)
            break;
    }
    return lines;
}

int GetPerformanceTableLineHeight(CFont* font) {
    // The point size, or further down to the bottom of the glyphs that reach lowest (a TrueType font's glyph
    // frames are all as high as its line box; a drawn font's descenders reach below its capitals).
    int height = font->GetHeightScaled();
    // Example: a point size of 16 and a 'g' frame at offset 4 with height 15 give 19. A glyph the
    // font lacks is skipped.
    for (const char c : {'W', 'g', 'j', 'p', 'q', 'y', '_', ','})
        if (CFrame* glyph = font->GetGlyphFrame(static_cast<uint32_t>(c)))
            height = std::max(height, glyph->GetOffsetY() + glyph->GetHeight());
    return height;
}

void DrawPerformanceTableLine(CFrameInterface* target, CFont* font, const CPerformanceTableLine& line) {
    // The times in columns of "W"-wide cells; a long name would not fit in such cells, so it keeps its own widths.
    const int timesWidth = CFont::CountPrintableChars(line.m_Times) * font->GetCharWidth('W');
    font->DrawText(target, kTableRight, line.m_Y, line.m_Times, kJustifyRight, 'W');
    // Example: 20 printable characters at a 'W' width of 10 put the start of the times at 560,
    // which is where the name ends.
    font->DrawText(target, kTableRight - timesWidth, line.m_Y, line.m_Name, kJustifyRight);
}

void DrawPerformanceTable(CFrameInterface* target, CFont* font) {
    // Draws nothing while profiling is off, or with a null target or font.
    if (!IsProfilingOn() || target == nullptr || font == nullptr)
        return;
    CPerformanceMonitorSpan span(g_DrawPerformanceDataMonitor);
    for (const CPerformanceTableLine& line : MakePerformanceTableLines(GetPerformanceTableLineHeight(font)))
        DrawPerformanceTableLine(target, font, line);
}
