// The look and sound of a level on the playfield: applying a background definition, picking the level's music,
// loading everything a round uses before play starts, and the file-load messages shown while the game runs.
#include "game/play/Playfield.h"

#include "engine/app/Audio.h"
#include "engine/app/MusicMixer.h"
#include "engine/app/SoundFileList.h"
#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/hud/HudPanel.h"
#include "game/hud/Mascot.h"
#include "game/play/BallAI.h"
#include "game/play/BallPlugIn.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PowerUpBase.h"
#include "game/play/PowerUpKinds.h"
#include "game/play/PrintPowerUpTextAI.h"
#include "game/play/ProgressLink.h"
#include "game/play/SpriteList.h"
#include "game/plugins/BrickPlugIn.h"
#include "game/scenery/BackgroundDefinition.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/ParticleGeneratorInfoList.h"

#include <memory>

namespace {

// Sound names that PreloadAssets resolves once through a CPreloadTable and then fetches from the
// audio array before each round.
const char* const kPreloadedAudio[] = {"Start Round.wav",
                                       "Ball In Play.wav",
                                       "Brick Placed.WAV",
                                       "Start Round.wav",
                                       "Level Ending Tune.WAV",
                                       "Difficulty Bonus.ogg",
                                       "Score.WAV",
                                       "Game Over.WAV",
                                       "Lost Ball.WAV",
                                       "Rings Earn Ball.ogg",
                                       "Button Switch.wav",
                                       "Timeout.wav",
                                       "Thrust.wav",
                                       "Multiply 8.wav",
                                       "Bounce.wav",
                                       "Ball Change Possession.ogg",
                                       "Can Catch.wav",
                                       "Catch.wav",
                                       "Electric/Hold.wav",
                                       "Recall.wav",
                                       "Default Spark.wav"};
// Sequence names that PreloadAssets fetches from the sequence list on every call; each must exist,
// because FindOrFatal resolves them.
const char* const kPreloadedSequences[] = {"RS Small Shield", "RS Small Shield 2", "RS Normal Shield",
                                           "RS Long Shield",  "RS Biggest Shield", "Small Gore"};
const char* const kPreloadedFrames[] = {"Game Over"};
// Entries of the particle generator info list that PreloadAssets fetches before play.
const char* const kPreloadedSparkGenerators[] = {"Ship Thruster",       "Ball Hit Ship Small",  "Ball Hit Wall",
                                                 "Ball Hit Wall Small", "Ball Hit Brick Small", "Ball Hit Brick",
                                                 "Recall Balll",        "Ship Recall"};
// General objects that PreloadAssets looks up with Find, so a name the array lacks is skipped
// rather than fatal; each one found gets NotifyProperties.
const char* const kPreloadedGeneralObjects[] = {"Ranks",
                                                "Power Up Text Display Options",
                                                "Ball Count Down Display Options",
                                                "Tutorial Display Options",
                                                "Achievement Display Options",
                                                "UI Layout"};
// Style sheets are fetched as a run of consecutive indices starting at "ShipPolygon1", so this
// many sheets must sit next to each other in the brick style sheet array.
constexpr int kShipPolygonStyleSheets = 5;

// The list indices of a table of names, looked up once (a missing name is the not-found report, or -1 in a list
// the game can do without).
template <size_t N> class CPreloadTable {
public:
    // The table keeps a reference to the names array, so that array must outlive the table; the
    // namespace-scope constant arrays above do.
    explicit CPreloadTable(const char* const (&names)[N]) : m_Names(names) {}
    // The first call resolves every name and caches the indices, and later calls reuse them. A
    // table must therefore always be loaded from the same list, since indices from one list mean
    // nothing in another. The tables in PreloadAssets are function statics, so each name is looked
    // up once per run.
    template <class TList> void Load(TList& list) {
        if (!m_Found) {
            for (size_t i = 0; i < N; ++i)
                m_Indices[i] = list.FindOrFatal(m_Names[i]);
            m_Found = true;
        }
        // The GetAt result is discarded; the call is made only so the list brings the entry in
        // now. Negative indices are skipped.
        for (int index : m_Indices)
            if (index >= 0)
                list.GetAt(index);
    }

private:
    const char* const (&m_Names)[N];
    // These values mean nothing until m_Found is set; the zero initialisation only gives them a
    // defined value.
    int m_Indices[N] = {};
    bool m_Found = false;
};

// PreloadAssets reads this from the ini file and ShowAssetLoadMessage checks it. It stays false
// until the first PreloadAssets call, so no message can appear earlier.
bool g_AssetLoadMessages = false;

int GetCommonBackgroundIndex() {
    // This is a function-local static, so the lookup (fatal if "Common" is missing) happens on the
    // first call only.
    static int s_Index = GetBackgroundDefinitionList().FindOrFatal("Common");
    return s_Index;
}

// A null picker counts as not the default one.
bool IsDefaultMusicPicker(const CObject* picker) {
    return picker != nullptr && picker->IsKindOf(CMusicPickerDefault::SGetClassInfo());
}

} // namespace

void CPlayfield::SetBackground(const CColor& color, CBackgroundDefinition* background, CMusicMixerData* musicData,
                               bool playMusic) {
    m_pBackground = background;
    // The bounds are reset to the scoreboard layout on every call, so a full-screen view left by a
    // previous background does not carry over.
    m_ViewBounds = CIntRect{11, 10, 626, 600};
    if (background != nullptr) {
        // For each image index, a value of 0 or less means the background has no such image.
        m_pForegroundImage =
            background->m_ForegroundImage > 0 ? GetFrameList().GetAt(background->m_ForegroundImage) : nullptr;
        m_pMidgroundImage =
            background->m_MidgroundImage > 0 ? GetSequenceList().GetAt(background->m_MidgroundImage) : nullptr;
        m_pBackgroundImage =
            background->m_BackgroundImage > 0 ? GetFrameList().GetAt(background->m_BackgroundImage) : nullptr;
        m_ShowScoreboard = background->m_ShowScoreboard;
        if (playMusic) {
            // An explicit musicData overrides the background's own tracks. PickLevelMusic can
            // override both when the level uses the default picker and has background type 0 or
            // the "Common" background.
            CMusicMixerData* data = musicData != nullptr ? musicData : &background->m_MusicTracks;
            // This owns the data PickLevelMusic allocates and frees it when the if-block ends,
            // right after SetSongs has been called with it.
            std::unique_ptr<CMusicMixerData> picked;
            CBrickLayout* level = GetCurrentRound();
            if (level != nullptr && IsDefaultMusicPicker(level->m_MusicToPlay) &&
                (level->m_BackgroundType == 0 || level->m_BackgroundType == GetCommonBackgroundIndex())) {
                picked.reset(PickLevelMusic(background->m_MusicTracks.m_SecondsToSwitch));
                // A null result (no ordinary track available) leaves data as chosen above.
                if (picked)
                    data = picked.get();
            }
            if (CMusicMixer* mixer = GetMusicMixer())
                mixer->SetSongs(*data, true, 0);
        }
        // Without a scoreboard the view covers the whole 800 by 600 screen.
        if (!m_ShowScoreboard)
            m_ViewBounds = CIntRect{0, 0, 800, 600};
    } else {
        // With no background, m_ShowScoreboard keeps its previous value and the view stays at the
        // scoreboard bounds.
        m_pForegroundImage = nullptr;
        m_pMidgroundImage = nullptr;
        m_pBackgroundImage = nullptr;
    }
    // The colour is set in both branches, and the screen is invalidated so the change is redrawn.
    m_BackgroundColor = color;
    if (CCarombleServices* game = GetCarombleServices())
        game->InvalidateScreen();
}

// Returns a new CMusicMixerData that the caller owns, or null when no track is left after
// excluding the three special ones.
CMusicMixerData* CPlayfield::PickLevelMusic(float secondsToSwitch) {
    CSoundFileList& music = GetMusicList();
    const int special[] = {music.Find("!None.ogg"), music.Find("Ambient.ogg"), music.Find("Theme.ogg")};
    std::vector<int> candidates;
    for (int i = 0; i < music.GetCount(); ++i)
        if (i != special[0] && i != special[1] && i != special[2])
            candidates.push_back(i);
    // With no track but the special ones there is nothing to pick: the background's own music stays.
    if (candidates.empty())
        return nullptr;
    int count = static_cast<int>(candidates.size());
    // The double modulo keeps a negative round index in range. With 4 candidates, round 5 gives 1
    // and round -1 gives ((-1 % 4) + 4) % 4 = 3.
    int track = candidates[static_cast<size_t>(((m_RoundIndex % count) + count) % count)];
    auto* data = new CMusicMixerData;
    data->m_SecondsToSwitch = secondsToSwitch;
    // The chosen track fills the first two song slots, and the ambient track fills the third.
    data->m_Songs[0] = track;
    data->m_Songs[1] = track;
    data->m_Songs[2] = special[1];
    return data;
}

void CPlayfield::PreloadAssets() {
    static CPreloadTable s_Audio(kPreloadedAudio);
    static CPreloadTable s_Sequences(kPreloadedSequences);
    static CPreloadTable s_Frames(kPreloadedFrames);
    static CPreloadTable s_SparkGenerators(kPreloadedSparkGenerators);
    // BeginBusy here is paired with EndBusy at the very end of the method; any early exit added in
    // between must still call EndBusy.
    CCarombleServices* game = GetCarombleServices();
    if (game != nullptr)
        game->BeginBusy();
    // The file-load callback is suspended during the bulk loading below, so those loads show no
    // per-file message.
    SuspendFileLoadCallback("Playfield");
    if (CBrickLayout* level = GetCurrentRound())
        level->NotifyProperties();
    CSpriteList& bricks = GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i)
        if (CSprite* brick = bricks.GetAt(i))
            brick->PrecacheTransformedFrames();
    // Mascot animations are loaded only when the mascot view option is 0.
    if (game != nullptr && game->GetMascotViewOption() == 0)
        VisitAll(GetMascotAnimationArray(), true);
    VisitAll(GetPowerUpTypeArray(), true);
    // The HUD panels are drawn from the first frame of play on: reading their folder and pages then would make that
    // frame a long one.
    VisitAll(GetHudPanelArray(), true);
    // What the bricks' and balls' plug-ins draw: a sequence read in play (a barrel a gun adds to its brick, the
    // starfish a ball is given) makes that frame a long one.
    CPlugInArt art;
    // Plug-ins on bricks and balls add the sequences they draw to art; these are fetched below in
    // a single pass.
    for (size_t i = 0; i < bricks.GetCount(); ++i)
        if (CSprite* sprite = bricks.GetAt(i))
            if (CBrickBase* brick = CastToBrickBase(sprite->m_AI))
                brick->GetPlugIns().CollectArt(&art);
    CSpriteList& balls = GetBalls();
    for (size_t i = 0; i < balls.GetCount(); ++i)
        if (CBallAI* ball = GetBallAI(balls.GetAt(i)))
            for (CBallPlugIn* plugIn : ball->GetPlugIns())
                if (plugIn != nullptr)
                    plugIn->CollectArt(&art);
    CSequenceList& sequences = GetSequenceList();
    // Only indices below the sequence list's count are fetched.
    for (const std::vector<int32_t>* list : {&art.m_Sequences, &art.m_BallLooks})
        for (const int32_t index : *list)
            if (index < sequences.GetCount())
                sequences.GetAt(index);
    // Power-up ball looks are merged with plug-in ball looks and precached together; duplicates
    // are not removed here.
    std::vector<int32_t> ballLooks = GetPowerUpBallLooks();
    ballLooks.insert(ballLooks.end(), art.m_BallLooks.begin(), art.m_BallLooks.end());
    PrecacheBallTurns(ballLooks);
    GetProgressLink().PreloadAssets();
    ResumeFileLoadCallback();
    // From here on the message callback is installed, so files the following calls load can be
    // reported by ShowAssetLoadMessage when the ini option is on.
    g_AssetLoadMessages = ReadIniBool(GetConfigIniName(), "Options", "Asset Load Messages", false);
    SetFileLoadCallback(&CPlayfield::ShowAssetLoadMessage);
    GetFrameList().GetAt(GetFrameList().FindOrFatal("Score Board Frame"));
    CBrickStyleSheetArray& styles = GetBrickStyleSheetArray();
    int firstShipStyle = styles.FindOrFatal("ShipPolygon1");
    // These are five consecutive indices starting at firstShipStyle; see kShipPolygonStyleSheets.
    for (int i = 0; i < kShipPolygonStyleSheets; ++i)
        styles.GetAt(firstShipStyle + i);
    s_Audio.Load(GetAudioArray());
    s_Frames.Load(GetFrameList());
    s_Sequences.Load(GetSequenceList());
    s_SparkGenerators.Load(GetParticleGeneratorInfoList());
    // A starfish plug-in with its defaults loads what every starfish refers to.
    if (CObject* starfish = GetClassInfoList()->CreateObject("CBallPlugInStarFish", nullptr, -1, false)) {
        starfish->NotifyProperties();
        delete starfish;
    }
    // These sheets are optional: Find is used, and a missing name is skipped.
    for (const char* name : {"Poisonous Spaceship", "Bombing Spaceship"}) {
        int index = styles.Find(name);
        if (index >= 0)
            styles.GetAt(index);
    }
    CGeneralObjectArray& general = GetGeneralObjectArray();
    for (const char* name : kPreloadedGeneralObjects) {
        int index = general.Find(name);
        if (index >= 0)
            if (CObject* object = general.GetAt(index))
                object->NotifyProperties();
    }
    if (game != nullptr)
        game->EndBusy();
}

// Messages are shown only when the ini option is on and the level editor is closed. A null name
// shows the prefix alone, at a fixed point through the power-up text display.
void CPlayfield::ShowAssetLoadMessage(const char* fileName) {
    if (!g_AssetLoadMessages || IsLevelEditorOpen())
        return;
    CJString text("File Loaded: ");
    text += fileName != nullptr ? fileName : "";
    SpawnPowerUpText(CFPoint(350.0f, 510.0f), text);
}

void CPlayfield::ReleaseOtherRoundDecorations() {
    // Only sets that hold a composite have images to free, so the sets that do are walked instead of the rounds
    // (which would load every level of the set); the playfield draws no set but the current level's.
    const CObject* behind = GetRoundDecorationSet(0);
    const CObject* projected = GetRoundDecorationSet(2);
    const std::vector<CDecorationSet*>& holding = CDecorationSet::GetSetsHoldingImages();
    // The list is walked from its last entry down to index 0; an empty list runs no iteration.
    for (size_t i = holding.size(); i-- > 0;) {
        CDecorationSet* set = holding[i];
        // Every set holding images is released except the current level's behind set (0) and
        // projected set (2).
        if (set != behind && set != projected)
            set->ReleaseFrames();
    }
}
