// The game object's start-up, step, drawing, typed keys and game flow. The start-up installs the saved statistics
// and the round sets behind the playfield, and the shutdown saves them. The window toolkit, the menus and the
// mascot are not part of the program yet: where the start-up or a step would reach them, the game goes on
// without, and the game starts straight into the first round of the selected round set.
#include "game/app/Caromble.h"

#include "engine/app/Audio.h"
#include "engine/app/CommandLine.h"
#include "engine/app/GameWindow.h"
#include "engine/app/Keyboard.h"
#include "engine/app/LogoSplash.h"
#include "engine/app/Mouse.h"
#include "engine/app/MouseMeleePlayerList.h"
#include "engine/app/MusicMixer.h"
#include "engine/app/ProductInfo.h"
#include "engine/app/Registry.h"
#include "engine/app/SoundFileList.h"
#include "engine/app/SoundList.h"
#include "engine/app/StandInGame.h"
#include "engine/app/VideoSettings.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"
#include "engine/frames/DirtyRectFrame.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/frames/TransformedFrame.h"
#include "engine/object/CpuFeatures.h"
#include "engine/object/Message.h"
#include "engine/object/ModulePath.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/object/Property.h"
#include "engine/object/Random.h"
#include "engine/object/TimedCommandList.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontBitmap.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/ScreenBanner.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinThemeList.h"
#include "game/app/CarombleStartup.h"
#include "game/app/HeadlessRun.h"
#include "game/app/TypedCodes.h"
#include "game/bricks/BrickCoin.h"
#include "game/bricks/BrickInformation.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/BrickServices.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelList.h"
#include "game/editor/RoundValidation.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/hud/HudPanel.h"
#include "game/hud/Mascot.h"
#include "game/hud/ScoreBoardLayout.h"
#include "game/hud/ScoreBoardNumber.h"
#include "game/hud/UILayout.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/CaromblePauseMenu.h"
#include "game/menus/ConfigControlWindow.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/MenuProgressLink.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/WebTransfer.h"
#include "game/play/BallEffects.h"
#include "game/play/LoadingFeedback.h"
#include "game/play/PlayScreenTexts.h"
#include "game/play/PlayerController.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"
#include "game/play/ProgressLink.h"
#include "game/play/ScoreBoardText.h"
#include "game/play/ScreenShot.h"
#include "game/play/ship/PlayerShipStyleSheet.h"
#include "game/progress/Achievement.h"
#include "game/progress/GameType.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/ProgressListProperty.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsProgressLink.h"
#include "game/progress/Tutorial.h"
#include "game/scenery/BackgroundDefinition.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/ParticleGeneratorInfoList.h"

#include <algorithm>
#include <cstdlib>

namespace {

CCaromble* g_Caromble = nullptr;

// The depth the game's picture is drawn in. Frames are converted to the game's depth as they load; a window on a
// deeper desktop keeps the desktop's depth, and 16- or 24-bit frames drawn straight into a 32-bit picture would
// lose what their depth draws translucency with (a 16-bit sprite's alpha plane is unpacked there, not blended). So
// the picture keeps the game's depth, as a screen of that depth would, and is widened as it is presented.
int GetPictureDepth(const CScreenFrame& screen) {
    const int game = GetGameBitDepth();
    return (game == 16 || game == 24) && game < screen.GetBitDepth() ? game : screen.GetBitDepth();
}

// F6, F7 and Escape are the toolkit's key codes.
constexpr int kKeyF1 = 31;
constexpr int kKeyF5 = 2;
constexpr int kKeyF9 = 29;
constexpr int kKeyF10 = 25;
constexpr int kKeyF11 = 26;
constexpr int kKeyTilde = 126;
constexpr int kLeftShiftKey = 42;
constexpr int kRightShiftKey = 54;
constexpr int kTimeoutAction = 2;

const char* SettingsFile() {
    return GetSettingsLocation().GetFileName();
}

const char* SettingsSection() {
    return GetSettingsLocation().GetSection();
}

bool IsShiftHeld() {
    return GetKeyboard().IsKeyDown(kLeftShiftKey) || GetKeyboard().IsKeyDown(kRightShiftKey);
}

void PlaySound(const char* name) {
    GetSoundList().PlayByName(name);
}

// Registers a list under its name and declares it on its folder. A list that registered itself when it was
// first made moves to this place, so that the registry loads and disposes the game's lists in start-up order.
void DeclareList(CObjectFileArray& list, const char* name, const char* folder) {
    if (GetFileListList().IndexOfArray(&list) >= 0)
        CFileListList::Unregister(&list);
    list.Declare(name, folder, 0);
}

// Old item names stand for current ones; a current item that the data lack is reported where it is used, so
// the mapping waits for data that have it.
void AddOldName(CObjectFileArray& list, const char* oldName, const char* currentName) {
    if (list.Find(currentName) >= 0)
        list.AddOldName(CJString(oldName), CJString(currentName));
}

void TickLoadingAnimationOnLoad(const char*) {
    TickLoadingAnimation();
}

// The ball sequence player 0 or 1 chose, at its current frame, drawn at a score board position.
void DrawPlayerBall(CFrameInterface* target, int player, const CIntPoint& position) {
    CMouseMeleePlayer* entry = GetMouseMeleePlayerList().GetAt(player);
    CSequenceList& sequences = GetSequenceList();
    if (entry == nullptr || entry->m_Ball <= 0 || entry->m_Ball >= sequences.GetCount())
        return;
    CSequence* sequence = sequences.GetAt(entry->m_Ball);
    if (CFrame* frame = sequence != nullptr ? sequence->GetFrameAtTime() : nullptr)
        target->BlitAt(frame, position.x, position.y, sequence->GetBlitType());
}

// The screen banner's look: the UI layout's overlay text layout.
bool ReadOverlayTextLook(CScreenBannerLook& look) {
    const COverlayTextLayout* layout = GetOverlayTextLayout();
    if (!layout)
        return false;
    CFontList& fonts = GetFontList();
    look.m_Font = layout->m_Font >= 0 && layout->m_Font < fonts.GetCount() ? fonts.GetAt(layout->m_Font) : nullptr;
    look.m_SkinTheme = layout->m_SkinTheme;
    look.m_DisplayTime = layout->m_DisplayTime;
    look.m_FadeTime = layout->m_FadeTime;
    return true;
}

CFont* FindFont(const char* name) {
    const int index = GetFontList().Find(name);
    return index >= 0 ? GetFontList().GetAt(index) : nullptr;
}

CFrame* FindFrame(const char* name) {
    const int index = GetFrameList().Find(name);
    return index >= 0 ? GetFrameList().GetAt(index) : nullptr;
}

CSequence* FindSequence(const char* name) {
    const int index = GetSequenceList().Find(name);
    return index >= 0 ? GetSequenceList().GetAt(index) : nullptr;
}

// The data's "Product Info" general object; null when the data have none.
CProductInfo* FindDataProductInfo() {
    CGeneralObjectArray& list = GetGeneralObjectArray();
    const int index = list.Find("Product Info");
    CObject* object = index >= 0 ? list.GetAt(index) : nullptr;
    return object != nullptr && object->IsKindOf(CProductInfo::SGetClassInfo()) ? static_cast<CProductInfo*>(object)
                                                                                : nullptr;
}

// The product name the start-up record must carry: the data's "Product Info" when the data have one.
CJString GetDataProductName(bool& found) {
    CProductInfo* info = FindDataProductInfo();
    found = info != nullptr;
    return found ? info->m_ProductName : CJString();
}

void RecordInstallPath() {
    const char* key = "SOFTWARE\\Harvelton\\Caromble Zenthari";
    CJString folder = GetModuleFolder();
    while (folder.GetLength() > 1 && (folder.GetAtUnchecked(folder.GetLength() - 1) == '/' ||
                                      folder.GetAtUnchecked(folder.GetLength() - 1) == '\\'))
        folder = folder.Left(folder.GetLength() - 1);
    WriteRegistryString(key, "InstallPath", folder.GetText());
}

CGameBase* CreateCarombleGame() {
    GetLocalizationTable().SetPostProcessFunction(ApplyTrademarkSign);
    // The data's product description answers for the built-in one from here on.
    SetProductInfoLookup(FindDataProductInfo);
    SetRunLengthEncodingEnabled(false);
    CFontBitmap::SGetClassInfo();
    CLogoSplash* splash = new CLogoSplash;
    CCaromble* game = new CCaromble(splash);
    game->Initialize(splash);
    if (HasCommandLineOption("/exit"))
        std::exit(0);
    return game;
}

// What levels ask of the game object.
void InstallLevelServices(bool install) {
    CBrickLayoutServices& services = GetBrickLayoutServices();
    if (!install) {
        services.m_IsLevelEditorOpen = nullptr;
        services.m_GetScreenFrame = nullptr;
        services.m_GetBackgroundDetailLevel = nullptr;
        services.m_AddDecorationChecksum = nullptr;
        return;
    }
    services.m_IsLevelEditorOpen = [] { return IsLevelEditorOpen(); };
    services.m_GetScreenFrame = []() -> CFrame* { return g_Caromble ? g_Caromble->GetScreenFrame() : nullptr; };
    services.m_GetBackgroundDetailLevel = [] { return g_Caromble ? g_Caromble->GetBackgroundDetailLevel() : 2; };
    services.m_AddDecorationChecksum = AddDecorationSetChecksum;
    // Canvas bricks paint themselves with the current level's projected decorations.
    GetBrickServices().m_GetProjectedCanvasPicture = [](uint32_t* layoutChecksum) -> CFrame* {
        CPlayfield* playfield = GetPlayfield();
        CObject* set = playfield != nullptr ? playfield->GetRoundDecorationSet(2) : nullptr;
        if (set == nullptr || !set->IsKindOf(CDecorationSet::SGetClassInfo()) ||
            static_cast<CDecorationSet*>(set)->GetCount() == 0)
            return nullptr;
        CDecorationDrawContext context;
        CFrame* picture = static_cast<CDecorationSet*>(set)->RenderCached(context);
        *layoutChecksum = context.m_Checksum;
        return picture;
    };
}

// Bricks, balls and ships find the particle generators through their hooks once the list is registered.
void InstallParticleGeneratorHooks() {
    GetBrickServices().m_GetParticleGeneratorList = []() -> CVirtualArray* { return &GetParticleGeneratorInfoList(); };
    CBallGameHooks hooks = GetBallGameHooks();
    hooks.m_FindSparkGenerator = [](const char* name) -> int32_t { return GetParticleGeneratorInfoList().Find(name); };
    hooks.m_GetSparkGenerator = [](int32_t index) -> CParticleGeneratorInfo* {
        CParticleGeneratorInfoList& list = GetParticleGeneratorInfoList();
        // Index 0 means none.
        return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
    };
    hooks.m_SparkGeneratorList = &GetParticleGeneratorInfoList();
    SetBallGameHooks(hooks);
}

// What the statistics and round sets ask of the running game; uninstalling leaves them with their fallbacks.
void InstallProgressHooks(bool install) {
    CProgressHooks& hooks = GetProgressHooks();
    if (!install) {
        hooks.m_GetPlayfieldBalls = nullptr;
        hooks.m_BeginBusy = nullptr;
        hooks.m_EndBusy = nullptr;
        hooks.m_IsVorpellEdition = nullptr;
        hooks.m_ApplyCatalogURL = nullptr;
        hooks.m_CountRoundRings = nullptr;
        return;
    }
    hooks.m_CountRoundRings = [](CObject* round) -> int {
        auto* level = dynamic_cast<CBrickLayout*>(round);
        return level != nullptr ? CountRingsOffered(level) : CBrickCoin::kRingsPerLevel;
    };
    hooks.m_GetPlayfieldBalls = []() -> uint32_t {
        CPlayfield* playfield = GetPlayfield();
        return playfield != nullptr ? playfield->m_SpareBalls : 0u;
    };
    hooks.m_BeginBusy = [] {
        if (g_Caromble)
            g_Caromble->BeginBusy();
    };
    hooks.m_EndBusy = [] {
        if (g_Caromble)
            g_Caromble->EndBusy();
    };
    hooks.m_IsVorpellEdition = [] { return IsVorpellEdition(); };
    hooks.m_ApplyCatalogURL = &ApplyChannelCatalogURL;
}

// The lists of other parts of the game that the progress records name their items in.
void InstallProgressLists(bool install) {
    SetProgressList(EProgressList::kPlayerShipStyleSheets, install ? &GetPlayerShipStyleSheetArray() : nullptr);
    SetProgressList(EProgressList::kSequences, install ? &GetSequenceList() : nullptr);
    SetProgressList(EProgressList::kRounds, install ? &GetRoundList() : nullptr);
    SetProgressList(EProgressList::kBackgrounds, install ? &GetBackgroundDefinitionList() : nullptr);
}

// The editors' feature query ("Edit Asset", "Create New Asset") answers as the running game does.
bool QueryCarombleFeature(const char* feature) {
    return g_Caromble != nullptr && g_Caromble->IsFeatureEnabled(feature);
}

// The program builds the game object through this factory from the moment the library is loaded.
const bool g_FactoryInstalled = (SetGameFactory(CreateCarombleGame), true);

} // namespace

CCaromble* GetCaromble() {
    return g_Caromble;
}

CCaromble::CCaromble(CLogoSplash* splash)
    : CCarombleServices(0.016666668f, 0.016666668f, 0.083333336f, splash, "Intro.wav"), m_Splash(splash) {
    m_LevelTitle.Empty();
    m_AttractRounds.clear();
    g_Caromble = this;
    Install(this);
    SetGameFeatureQuery(QueryCarombleFeature);
    m_BackgroundDetailLevel = ReadIniInt(SettingsFile(), SettingsSection(), "Background Detail Level",
                                         GetProcessorClass() >= 1 && GetProcessorClass() <= 5 ? 1 : 2);
    m_MascotViewOption = ReadIniInt(SettingsFile(), SettingsSection(), "Mascot View Option", 0);
    m_InternetConnectWindowOption = ReadIniInt(SettingsFile(), SettingsSection(), "Internet Connect Window Option", 0);
    m_MenuState = kOtherMenu;
    DeclareList(GetGeneralObjectArray(), "General Objects", "Resources/General Objects");
    m_BackFrame = std::make_unique<CFrame>();
    m_ScreenFrame = std::make_unique<CDirtyRectFrame>();
    m_Playfield = new CPlayfield();
    InstallLevelServices(true);
    if (CMusicMixer* mixer = GetMusicMixer()) {
        const int theme = GetMusicList().Find("Theme.ogg");
        if (theme >= 0) {
            mixer->SetSongIndex(2, theme);
            mixer->SwitchTo(2);
            mixer->Update(0.0f);
        }
    }
}

CCaromble::~CCaromble() {
    // The editor saves the round it edits while the playfield and the lists still exist.
    if (GetLevelEditorHooks().m_Close != nullptr)
        GetLevelEditorHooks().m_Close();
    // The game in play goes into the profile before the playfield does, and the profile is saved now rather
    // than at process exit, while the lists its records name still exist.
    CStatsProgressLink::CopyGameFromPlayfield();
    InstallStatsProgressLink(false);
    InstallBrickLayerEffectSources(false);
    CStats::SaveAtExit();
    SetGameFeatureQuery(nullptr);
    SaveAndDiscardRoundSetInfoCache();
    InstallProgressHooks(false);
    InstallProgressLists(false);
    if (GetZuzEZivado() == m_CentreDisplay.get())
        SetZuzEZivado(nullptr);
    m_CentreDisplay.reset();
    if (GetMascot() == m_Mascot.get())
        SetMascot(nullptr);
    m_Mascot.reset();
    m_ScreenFrame.reset();
    m_BackFrame.reset();
    InstallLevelServices(false);
    delete m_Playfield;
    m_Playfield = nullptr;
    for (std::unique_ptr<CPlayerController>& controller : m_PlayerControllers)
        controller.reset();
    m_AttractRounds.clear();
    m_LevelTitle.Empty();
    delete m_Splash;
    m_Splash = nullptr;
    if (g_Caromble == this)
        g_Caromble = nullptr;
    Uninstall(this);
}

void CCaromble::Initialize(CLogoSplash* splash) {
    GetBusyBrackets().HoldForStartup();
    CGameBase::Initialize(splash);
    CheckStartupInfo();

    std::unique_ptr<CFrame> channel = LoadChannelImage();
    if (splash && channel)
        splash->SetImage(channel.get());
    if (splash) {
        splash->SetImage(FindFrame("Splash"));
        splash->SetMinimumDisplayTime(0.0f);
    }

    CPowerUpTypeArray& powerUps = GetPowerUpTypeArray();
    DeclareList(powerUps, "PowerUp", "Resources/Power Ups");
    AddOldName(powerUps, "No Power-Up", "!None");
    CBrickStyleSheetArray& styleSheets = GetBrickStyleSheetArray();
    DeclareList(styleSheets, "BrickStyleSheet", "Resources/Brick Style Sheets");
    AddOldName(styleSheets, "Programmer/AcceleratorExample", "Ball Accelerator");
    AddOldName(styleSheets, "Programmer/DeceleratorExample", "Ball Decelerator");
    CSequenceList& sequences = GetSequenceList();
    DeclareList(sequences, "Sequences", "Resources");
    // Made on first use, which may come after the folders are scanned: the ship styles are declared here.
    DeclareList(GetPlayerShipStyleSheetArray(), "PlayerShipStyleSheet", "Resources");
    static const char* const kOldShips[][3] = {
        {"Number8", "Player Ship/Selectable Player Ships/Number8", "Black and White Player Ship"},
        {"Flame Player Ship", "Player Ship/Selectable Player Ships/Flame Player Ship", "Purple and Yellow Player Ship"},
        {"number26", "Player Ship/Selectable Player Ships/number26", "Blue Stripe Player Ship"},
        {"translucent", "Player Ship/Selectable Player Ships/translucent", "Silver Player Ship"},
    };
    for (const auto& ship : kOldShips) {
        if (sequences.Find(ship[0]) < 0)
            AddOldName(sequences, ship[1], ship[2]);
    }

    for (int i = 0; i < 3; ++i)
        TickLoadingAnimation();
    SetFileLoadCallback(TickLoadingAnimationOnLoad);

    const std::string rounds = MakeDataWritePath("Rounds", 0);
    if (!rounds.empty())
        RenameOldLevelFiles(rounds.c_str());

    DeclareList(GetBrickInfoList(), "Brick Info", "Resources");
    DeclareList(GetBackgroundDefinitionList(), "Background Definition", "Resources");
    DeclareList(GetRoundList(), "Rounds", "Resources");
    DeclareList(GetSkinThemeList(), "Skin Themes", "Resources");
    if (GetFileListList().IndexOfArray(&GetAudioArray()) < 0) {
        GetAudioArray().DeclareNamed("Audio", "Resources");
        GetAudioArray().Declare(nullptr, "Resources", 0);
    }

    DeclareList(GetParticleGeneratorInfoList(), "Particle Generators", "Resources");
    InstallParticleGeneratorHooks();

    // Round sets saved under the old extension are renamed before the round-set list first looks at its folders.
    RenameOldRoundSetFiles();
    DeclareList(GetRoundSetList(), "Round Sets", "Resources");
    DeclareList(GetQuestArray(), "Quests", "Resources");
    DeclareList(GetGameTypeArray(), "Game Type", "Resources");
    DeclareList(GetAchievementArray(), "Achievement", "Resources");
    DeclareList(GetTutorialArray(), "Tutorial", "Resources");
    InstallProgressLists(true);
    InstallProgressHooks(true);
    CStats::GetInstance().NoteProgramStart();
    InstallMenuProgressLink(true);
    InstallBrickLayerEffectSources(true);

    if (CSequence* cursor = FindSequence("MouseCursor"))
        GetMouse().SetCursorSequence(cursor, true, false, false);
    GetMouse().SetPosition(400, 225);

    m_CentreDisplay = std::make_unique<CZuzEZivadoDisplay>(FindFont("Small Blue"), FindFont("Zuzezivado"),
                                                           FindFont("OCR Monospaced Numbers"));
    const CZuzEZivadoLayout* box = GetZuzEZivadoLayout();
    m_CentreDisplay->SetBox(box->m_Position, box->m_Size);
    m_CentreDisplay->SetSkinTheme(box->m_SkinTheme);
    SetZuzEZivado(m_CentreDisplay.get());
    m_Mascot = std::make_unique<CMascot>(true);
    SetMascot(m_Mascot.get());

    RecreateScreenFrame();
    m_ScreenFrameReady = true;
    CScreenFrame& screen = ::GetScreenFrame();
    if (screen.GetWidth() > 0 && screen.GetHeight() > 0)
        m_BackFrame->AllocateAndBuildRows(screen.GetWidth(), screen.GetHeight(), GetPictureDepth(screen));
    m_ScreenFrame->SetBackgroundFrame(m_BackFrame.get());

    // The window toolkit: its standard cursors, then the root screen window over the game's screen frame.
    static const struct {
        int m_Index;
        const char* m_Name;
    } kToolkitCursors[] = {
        {0, "MouseCursor"},
        {1, "Text Cursor"},
        {2, "Set X Cursor"},
        {3, "Set Y Cursor"},
        {4, "Set XY Cursor"},
        {5, "Can Move Cursor"},
        {6, "Moving Cursor"},
        {7, "Can Move X Cursor"},
        {8, "Moving X Cursor"},
        {9, "Can Move Y Cursor"},
        {10, "Moving Y Cursor"},
        {11, "Can Resize Cursor"},
        {12, "Resizing Cursor"},
        {13, "Can Resize Other Cursor"},
        {14, "Resizing Other Cursor"},
        {16, "Page Up Cursor"},
        {18, "Page Down Cursor"},
        {20, "Page Left Cursor"},
        {22, "Page Right Cursor"},
    };
    for (const auto& cursor : kToolkitCursors)
        CJWindow::LoadStandardCursor(cursor.m_Index, cursor.m_Name);
    SetScreenWindows(m_ScreenFrame.get(), &GetFrameList(), nullptr, FindFont("OCR Monospaced Numbers"),
                     FindFont("Small Blue"));
    // Window sizes and positions have a settings file of their own.
    CJWindow::SetPlacementSettingsFile(IsVorpellEdition() ? ".\\Vorpell Editor.ini" : ".\\Caromble Editor.ini");
    SetScreenBannerLookFunction(ReadOverlayTextLook);
    GetScreenBannerInstance().SetArea(m_Playfield->m_ViewBounds);

    CreatePlayerControllers();
    RecordInstallPath();
    RegisterGameTypedCodes();

    // The game's own skin theme styles every window built from now on and the root screen window; data without
    // it stop here with the not-found report.
    MakeDefaultSkinTheme("Caromble", GetScreenWindow());

    // The selected round set is loaded now, so that the first game does not wait for it; data without round
    // sets play the bundled levels in order.
    CStatsProgressLink::GetPlayableRoundSet();
    // The game opens on the main menu, with its attract round behind it.
    ShowMainMenu();

    SetFileLoadCallback(nullptr);
    if (splash)
        splash->Finish();
    if (IsScreenReady()) {
        screen.ClearAllBuffers();
        screen.StartFadeIn(0.25f, false);
    }
    GetKeyboard().Reset(true);
    GetBusyBrackets().ReleaseAfterStartup();
}

int CCaromble::GetPointsDisplayMultiplier() const {
    return GetGameSwitches().m_PointsDisplayMultiplier;
}

void CCaromble::SetPointsDisplayMultiplier(int multiplier) {
    GetGameSwitches().m_PointsDisplayMultiplier = multiplier;
}

void CCaromble::CheckStartupInfo() {
    bool found = false;
    const CJString product = GetDataProductName(found);
    // Without the data's product description there is nothing to compare the application name with.
    CheckStartupInfoOrExit(found ? product.GetText() : nullptr);
}

void CCaromble::CreatePlayerControllers() {
    for (int i = 0; i < 3; ++i)
        m_PlayerControllers[i].reset(CreatePlayerController(i));
}

CPlayerController* CCaromble::GetPlayerController(int index) const {
    return index >= 0 && index < 3 ? m_PlayerControllers[index].get() : nullptr;
}

void CCaromble::RecreateScreenFrame() {
    CScreenFrame& screen = ::GetScreenFrame();
    if (!m_ScreenFrame || screen.GetWidth() <= 0 || screen.GetHeight() <= 0)
        return;
    const int depth = GetPictureDepth(screen);
    m_ScreenFrame->Resize(screen.GetWidth(), screen.GetHeight(), depth);
    m_LastBufferCount = screen.GetBackBufferCount() + 1;
    m_ScreenFrame->SetBufferCount(m_LastBufferCount);
    m_ScreenFrame->InvalidateAll();
    if (m_BackFrame &&
        (m_BackFrame->GetWidth() != screen.GetWidth() || m_BackFrame->GetHeight() != screen.GetHeight() ||
         m_BackFrame->GetBitDepth() != depth) &&
        m_BackFrame->GetPixels() != nullptr)
        m_BackFrame->AllocateAndBuildRows(screen.GetWidth(), screen.GetHeight(), depth);
    InvalidateScreen();
}

bool CCaromble::SetInputEnabled(bool enabled) {
    if (enabled && m_Playfield)
        m_Playfield->PrepareResumeAfterPause();
    const bool changed = CGameBase::SetInputEnabled(enabled);
    if (changed && m_ScreenFrameReady && m_ScreenFrame)
        m_ScreenFrame->InvalidateAll();
    return changed;
}

bool CCaromble::IsFeatureEnabled(const char*) {
    if (m_FeatureState < 0)
        m_FeatureState = IsCreditsFilePresent() ? 0 : 1;
    return m_FeatureState != 0;
}

void CCaromble::EnterOtherMenu() {
    m_MenuState = kOtherMenu;
}

void CCaromble::InvalidateScreen() {
    if (!m_BackFrame)
        return;
    CIntRect all;
    all.Set(0, 0, m_BackFrame->GetWidth(), m_BackFrame->GetHeight());
    InvalidateRect(all);
}

void CCaromble::InvalidateRect(const CIntRect& rect) {
    if (rect.Width() <= 0 || rect.bottom <= rect.top)
        return;
    if (m_PendingInvalidation.Width() <= 0) {
        m_PendingInvalidation = rect;
        return;
    }
    m_PendingInvalidation.Set(
        std::min(m_PendingInvalidation.left, rect.left), std::min(m_PendingInvalidation.top, rect.top),
        std::max(m_PendingInvalidation.right, rect.right), std::max(m_PendingInvalidation.bottom, rect.bottom));
}

bool CCaromble::OnMessage(CMessage& message) {
    static const int s_Gamma = GetMessageId("CChangedGammaMessage");
    static const int s_FullScreenOpen = GetMessageId("Full Screen Window Open");
    static const int s_FullScreenClosed = GetMessageId("Full Screen Window Not Open");
    static const int s_StatsClosing = GetMessageId("Stats Window Closing");
    const int id = message.GetId();
    if (id == s_Gamma || id == s_FullScreenOpen || id == s_FullScreenClosed) {
        InvalidateScreen();
        return true;
    }
    if (id == s_StatsClosing) {
        if (m_MenuState == kOtherMenu)
            ShowMainMenu();
        return true;
    }
    return CGameBase::OnMessage(message);
}

void CCaromble::Update(float step) {
    MarkUpdateStart();
    CStats::GetInstance().NoteGameStep();
    // Web transfers advance once per frame and never wait.
    GetWebTransfers().PollAll();
    if (m_Playfield)
        m_Playfield->ReleaseOtherRoundDecorations();
    if (!RunSlowMotion(step))
        return;
    GetTimedCommandList().Advance(step);
    if (CSequence* cursor = GetMouse().GetCursorSequence())
        GetMouse().AdvanceCursorAnimation(step, static_cast<int>(cursor->GetFrameCount()),
                                          cursor->GetEffectiveFramesPerSecond());
    const bool windowOpen = IsWindowShowing(0);
    for (std::unique_ptr<CPlayerController>& controller : m_PlayerControllers) {
        if (controller)
            controller->Update(windowOpen);
    }
    if (m_CentreDisplay)
        m_CentreDisplay->Update(step);
    if (m_Mascot)
        m_Mascot->Update(step);
    GetScreenBannerInstance().Update(step);
    switch (m_MenuState) {
    case kPlaying:
        if (IsGamePaused()) {
            // Paused: the ball and the clock stand still and the pointer is free for the menus.
            if (GetMouse().IsCapturing())
                GetMouse().EndCapture();
            m_WasPaused = true;
            break;
        }
        if (m_WasPaused && m_Playfield)
            m_Playfield->PrepareResumeAfterPause();
        m_WasPaused = false;
        ScrollLevelTitle();
        // The level editor needs the free pointer; play takes it over.
        if (IsLevelEditorOpen()) {
            if (GetMouse().IsCapturing())
                GetMouse().EndCapture();
        } else if (!GetMouse().IsCapturing()) {
            GetMouse().BeginCapture();
        }
        if (m_Playfield)
            m_Playfield->Update(step);
        if (m_PlayerControllers[0] && m_PlayerControllers[0]->IsActionActive(kTimeoutAction))
            OpenPauseMenu();
        break;
    case kMainMenu:
        // The attract round plays only while the main menu is the top window (not behind the menus it opened).
        if (m_Playfield && IsMainMenuTopWindow())
            m_Playfield->Update(step);
        break;
    default:
        break;
    }
    if (CMusicMixer* mixer = GetMusicMixer())
        mixer->Update(step);
    CGameBase::Update(step);
}

void CCaromble::BringBackFrameUpToDate() {
    if (m_PendingInvalidation.Width() <= 0 || !m_BackFrame || m_BackFrame->GetPixels() == nullptr)
        return;
    CClippedProxyFrame clipped(m_BackFrame.get());
    clipped.SetClipRect(m_PendingInvalidation);
    clipped.FillRect(m_PendingInvalidation, CColor(0, 0, 0, 255));
    if (m_Playfield) {
        m_Playfield->DrawBackground(&clipped);
        if (m_Playfield->m_ShowScoreboard)
            DrawScoreBoardLabels(&clipped);
    }
    if (m_MenuState == kMainMenu) {
        static CFont* const s_VersionFont = FindFont("Small Blue");
        if (s_VersionFont) {
            const CJString version = ComposeVersionLine(GetVersionString(), ReadChannelString("Channel Name"));
            // The letters stand on the line GetLineHeight() below the top; the descenders need a few rows more.
            s_VersionFont->DrawText(&clipped, m_BackFrame->GetWidth() - 6,
                                    m_BackFrame->GetHeight() - s_VersionFont->GetLineHeight() - 6, version,
                                    kJustifyRight);
        }
    }
    m_ScreenFrame->AddDirtyRect(m_PendingInvalidation);
    m_PendingInvalidation.Set(0, 0, 0, 0);
}

void CCaromble::Present() {
    MarkDrawStart();
    CScreenFrame& screen = ::GetScreenFrame();
    if (!m_ScreenFrame || m_ScreenFrame->GetPixels() == nullptr || !IsScreenReady()) {
        CGameBase::Present();
        return;
    }
    const float brightness = screen.GetScreenBrightness();
    if (brightness != 1.0f || m_LastBrightness != 1.0f)
        m_ScreenFrame->InvalidateAll();
    m_LastBrightness = brightness;
    if (screen.GetBackBufferCount() + 1 != m_LastBufferCount) {
        m_LastBufferCount = screen.GetBackBufferCount() + 1;
        m_ScreenFrame->SetBufferCount(m_LastBufferCount);
        m_ScreenFrame->InvalidateAll();
    }
    BringBackFrameUpToDate();
    m_ScreenFrame->Clear();
    ShowDirtyRectangleDisplay();
    // The pointer shows while a window is open on the screen; play hides it. Whether the game's cursor is wanted
    // at all stays with the toolkit and the windows (a tutorial page keeps the desktop's count of its own): only
    // the picture handed to the desktop follows play.
    const bool pointerShown = IsWindowShowing(0);
    if (m_Playfield) {
        m_Playfield->Draw(m_ScreenFrame.get());
        if (m_Playfield->m_ShowScoreboard)
            DrawScoreBoard(m_ScreenFrame.get());
        m_Playfield->DrawOverlays(m_ScreenFrame.get());
    }
    GetScreenBannerInstance().Draw(m_ScreenFrame.get());
    DrawWindows();
    // The game's cursor lies over the windows (the one the window under the pointer chose); while the toolkit's
    // pointer input is off, the several mice draw pointers of their own.
    GetMouse().PresentCursor(pointerShown && GetScreenWindow() != nullptr && GetScreenWindow()->IsPointerInput());
    DrawPerformanceTable(m_ScreenFrame.get(), GetReadoutFont());
    screen.Lock();
    m_ScreenFrame->PresentTo(&screen, GetBlitNormal());
    screen.Unlock();
    const unsigned presentedBefore = GetPresentCount();
    CGameBase::Present();
    if (GetPresentCount() != presentedBefore && IsActive())
        m_ScreenFrame->NextBuffer();
}

bool CCaromble::IsScreenResting() const {
    return m_MenuState == kPlaying && IsGamePaused();
}

bool CCaromble::OnCharacterTyped(int code) {
    if (code > 0 && code < 256)
        GetPowerUpTypeArray().OnKeyTyped(static_cast<char>(code));
    // With performance monitoring on, the table's keys move its cursor and select monitors.
    if (IsProfilingOn() && PerformanceMonitorCommand(code))
        return true;
    if (m_Playfield && m_Playfield->SkipBrickLayerOnKey(static_cast<uint32_t>(code)))
        return true;
    switch (code) {
    case kKeyF5:
        if (IsShiftHeld())
            CycleBackgroundDetailLevel();
        break;
    case kKeyF6:
    case kKeyF7:
        if (SwitchToEditMode())
            return true;
        break;
    case kKeyF10:
        SaveScreenShot("Caromble Screen Shot %02d.TGA", nullptr);
        PlayConfirmSound();
        break;
    case kKeyF11:
        SaveScreenShot("Caromble Screen Shot %02d.jpg", nullptr);
        PlayConfirmSound();
        break;
    case kKeyEscape:
        // Esc in a game started from the level editor goes back to the editor.
        if (!IsLevelEditorOpen() && ReturnToLevelEditor())
            return true;
        OpenPauseMenu();
        break;
    case kKeyF9:
        if (m_Playfield)
            m_Playfield->RequestThumbnailCapture(true);
        PlayConfirmSound();
        break;
    case kKeyF1:
        // The controls of the first player, or of the second with Shift held, captured in their window.
        if (GetScreenWindow())
            OpenWindow(new CConfigControlWindow(nullptr, GetPlayerController(IsShiftHeld() ? 1 : 0), true), true);
        break;
    case kKeyTilde:
        ResetFrameRateAveragers();
        break;
    default:
        break;
    }
    return CGameBase::OnCharacterTyped(code);
}

void CCaromble::SetBackgroundDetailLevel(int level) {
    m_BackgroundDetailLevel = level;
    WriteIniInt(SettingsFile(), SettingsSection(), "Background Detail Level", level);
    // Only the creatures change: applying the whole background again would add its every-level bricks twice.
    if (m_Playfield)
        if (CBrickLayout* round = m_Playfield->GetCurrentRound())
            CBrickLayout::RegenerateBackgroundCreatures(round->m_BackgroundType);
    InvalidateScreen();
}

int NextBackgroundDetailLevel(int level) {
    return level <= 0 ? 2 : level - 1;
}

void CCaromble::CycleBackgroundDetailLevel() {
    SetBackgroundDetailLevel(NextBackgroundDetailLevel(m_BackgroundDetailLevel));
    PlaySound("Button Switch.wav");
}

void CCaromble::SetMascotViewOption(int option) {
    m_MascotViewOption = option;
    WriteIniInt(SettingsFile(), SettingsSection(), "Mascot View Option", option);
}

void CCaromble::SetInternetConnectWindowOption(int option) {
    m_InternetConnectWindowOption = option;
    WriteIniInt(SettingsFile(), SettingsSection(), "Internet Connect Window Option", option);
}

void CCaromble::ShowMainMenu() {
    if (m_MenuState == kMainMenu)
        return;
    m_MenuState = kMainMenu;
    InvalidateScreen();
    if (GetScreenWindow())
        OpenWindow(CreateMainMenu(), false);
    if (m_Playfield)
        m_Playfield->SetBackground(CColor(0, 0, 0, 255), nullptr, nullptr, false);
    const int round = GetRoundList().Find("Main Menu Start");
    if (round >= 0)
        StartAttractRound(round);
}

void CCaromble::StartAttractRound(int round) {
    if (m_MenuState != kMainMenu || !m_Playfield)
        return;
    m_Playfield->StartNewGame(round, 2, false, false, false, true);
}

void CCaromble::PickNextAttractRound() {
    if (m_MenuState != kMainMenu)
        return;
    CRoundList& rounds = GetRoundList();
    auto shuffle = [this] {
        const int count = static_cast<int>(m_AttractRounds.size());
        for (int i = 0; i < count; ++i)
            std::swap(m_AttractRounds[static_cast<size_t>(i)],
                      m_AttractRounds[static_cast<size_t>(g_GameRandom.GetInt(static_cast<uint32_t>(count)))]);
    };
    if (m_AttractRounds.empty()) {
        for (int i = 0; i < rounds.GetCount(); ++i) {
            if (CJString(rounds.GetItemName(i)).FindNoCase("/Main Menu Brick Patterns/") >= 0)
                m_AttractRounds.push_back(i);
        }
        shuffle();
        m_NextAttractRound = 0;
    }
    const size_t tries = m_AttractRounds.size() * 2;
    for (size_t i = 0; i < tries; ++i) {
        const int round = m_AttractRounds[static_cast<size_t>(m_NextAttractRound)];
        if (++m_NextAttractRound >= static_cast<int>(m_AttractRounds.size())) {
            shuffle();
            m_NextAttractRound = 0;
        }
        if (CJString(rounds.GetItemName(round)).FindNoCase("None") >= 0) {
            StartAttractRound(round);
            return;
        }
    }
    const int start = rounds.Find("Main Menu Start");
    if (start >= 0)
        StartAttractRound(start);
}

void CCaromble::StartNewGame(int difficulty, int round, bool testing) {
    SuspendFileLoadCallback("StartNewGame");
    m_MenuState = kPlaying;
    InvalidateScreen();
    if (m_Playfield) {
        m_Playfield->SetBackground(CColor(0, 0, 0, 255), nullptr, nullptr, false);
        if (!testing)
            GetProgressLink().OnNewGame();
        m_Playfield->StartNewGame(round, difficulty, false, testing, false, false);
    }
    ResumeFileLoadCallback();
}

void CCaromble::StartNewGameFromMenu() {
    // The round set's suspended game goes on at its round with its score and lives.
    if (m_Playfield) {
        SuspendFileLoadCallback("StartNewGameFromMenu");
        const int before = m_MenuState;
        m_MenuState = kPlaying;
        m_Playfield->SetBackground(CColor(0, 0, 0, 255), nullptr, nullptr, false);
        const bool resumed = m_Playfield->ResumeSuspendedGame();
        if (resumed)
            InvalidateScreen();
        else
            m_MenuState = before;
        ResumeFileLoadCallback();
        if (resumed)
            return;
    }
    // Nothing suspended: the menus' choice of difficulty and starting round.
    StartNewGame(GetProgressLink().GetPlayerDifficulty(), GetProgressLink().GetLastSelectedStartingRound(), false);
}

bool CCaromble::SwitchToEditMode() {
    // In play (not paused, not between levels) F6 opens the editor on the round, and a game started from the
    // editor goes back to it.
    CLevelEditorHooks& hooks = GetLevelEditorHooks();
    if (hooks.m_Open == nullptr || m_MenuState != kPlaying || !m_Playfield || IsGamePaused() || IsLevelEditorOpen() ||
        m_Playfield->m_pShownXPCounter != nullptr)
        return false;
    hooks.m_Open();
    return true;
}

void CCaromble::OpenPauseMenu() {
    if (m_MenuState == kMainMenu || !m_Playfield)
        return;
    if (m_Playfield->m_pShownXPCounter != nullptr || m_Playfield->m_pCompetitiveWindow != nullptr)
        return;
    if (IsGamePaused() || !GetScreenWindow())
        return;
    PlaySound("Timeout.wav");
    // The pause menu holds the game still for as long as it (or a screen it opened) is there.
    OpenPauseMenuWindow();
}

bool CCaromble::SaveScreenShot(const char* nameFormat, CFrame* frame) {
    SuspendFileLoadCallback("SaveScreenShot");
    CJString format(nameFormat);
    if (IsVorpellEdition())
        format.ReplaceAll(CJString("Caromble"), CJString("Vorpell"));
    if (frame == nullptr)
        frame = m_ScreenFrame.get();
    MakeFrameOpaque(frame);
    const CJString name = SaveFrameUnderFreeNumber(format.GetText(), frame, "");
    if (m_CentreDisplay) {
        if (name.IsNotEmpty()) {
            static CLocalizedString s_Saved("Screenshot saved");
            m_CentreDisplay->ShowText(s_Saved, 1, 4.0f);
            m_CentreDisplay->AddText(name, 0);
        } else {
            static CLocalizedString s_Failed("Screenshot could not be saved");
            m_CentreDisplay->ShowText(s_Failed, 1, 4.0f);
        }
    }
    ResumeFileLoadCallback();
    return name.IsNotEmpty();
}

void CCaromble::BeginBusy() {
    GetBusyBrackets().Begin();
}

void CCaromble::EndBusy() {
    GetBusyBrackets().End();
}

int CCaromble::GetBusyDepth() const {
    return GetBusyBrackets().GetDepth();
}

void CCaromble::DrawChannelLogo(CFrameInterface* target) {
    GetMainMenuOptions()->DrawChannelLogo(target);
}

void CCaromble::SetLevelTitle() {
    CJString name;
    int number = 1;
    if (m_Playfield) {
        if (CBrickLayout* round = m_Playfield->GetCurrentRound())
            name = round->m_DisplayName[1].IsNotEmpty() ? round->m_DisplayName[1] : round->m_DisplayName[0];
        number = m_Playfield->FormatLevelNumber(m_Playfield->m_RoundIndex).ToInt();
    }
    const int count = m_Playfield ? m_Playfield->GetRoundCount() : 0;
    const CJString text = BuildLevelTitle(GetRoundSetDisplayName(), number, count, name);
    CScoreBoardLayout* layout = GetScoreBoardLayout();
    CFont* font = layout->GetLevelNameFont();
    // Measuring the title makes its glyphs; the rest of the board's are made here as well, before the first frame.
    m_LevelTitleWidth = font ? font->GetTextWidth(text) : 0;
    layout->PrepareGlyphs();
    m_LevelTitlePosition = -99;
    m_LevelTitle = text;
    m_LevelTitle.Append(text);
}

void CCaromble::ScrollLevelTitle() {
    m_LevelTitlePosition = ScrollLevelTitlePosition(m_LevelTitlePosition, m_LevelTitleWidth);
}

CJString CCaromble::GetRoundSetDisplayName() const {
    return CJString();
}

void CCaromble::DrawScoreBoardLabels(CFrameInterface* target) {
    CScoreBoardLayout* layout = GetScoreBoardLayout();
    if (CFrame* picture = FindFrame("Score Board Frame"))
        target->BlitAt(picture, 0, 0, GetBlitTrans());
    CFont* font = layout->GetLabelFont();
    if (font == nullptr)
        return;
    const bool ownScores = m_Playfield && m_Playfield->IsMultiplayer() && m_Playfield->m_Game.m_EachPlayerHasOwnScore;
    font->DrawText(target, layout->m_TimeLabelPosition.x, layout->m_TimeLabelPosition.y,
                   ownScores ? layout->m_MultiPlayer1ScoreLabel : layout->m_TimeLabel, kJustifyRight);
    font->DrawText(target, layout->m_ScoreLabelPosition.x, layout->m_ScoreLabelPosition.y,
                   ownScores ? layout->m_MultiPlayer2ScoreLabel : layout->m_ScoreLabel, kJustifyRight);
    font->DrawText(target, layout->m_SpeedLabelPosition.x, layout->m_SpeedLabelPosition.y, layout->m_SpeedLabel,
                   kJustifyRight);
    font->DrawText(target, layout->m_BallsLabelPosition.x, layout->m_BallsLabelPosition.y, layout->m_BallsLabel,
                   kJustifyRight);
    font->DrawText(target, layout->m_CoinsLabelPosition.x, layout->m_CoinsLabelPosition.y, layout->m_CoinsLabel,
                   kJustifyRight);
    font->DrawText(target, layout->m_CoinsOnLevelLabelPosition.x, layout->m_CoinsOnLevelLabelPosition.y,
                   layout->m_CoinsOnLevelLabel, kJustifyLeft);
}

void CCaromble::DrawScoreBoard(CFrameInterface* target) {
    CScoreBoardLayout* layout = GetScoreBoardLayout();
    CFont* numbers = layout->GetNumbersFont();
    CFont* titleFont = layout->GetLevelNameFont();
    if (titleFont != nullptr && m_LevelTitle.IsNotEmpty()) {
        CClippedProxyFrame box(target);
        CIntRect clip;
        clip.SetFromSize(layout->m_RoundNameBoxPosition.x, layout->m_RoundNameBoxPosition.y,
                         layout->m_RoundNameBoxSize.x, layout->m_RoundNameBoxSize.y);
        box.SetClipRect(clip);
        titleFont->DrawText(&box, layout->m_RoundNamePrintPosition.x - m_LevelTitlePosition,
                            layout->m_RoundNamePrintPosition.y, m_LevelTitle, kJustifyLeft);
    }
    if (numbers != nullptr && m_Playfield != nullptr) {
        const bool ownScores = m_Playfield->IsMultiplayer() && m_Playfield->m_Game.m_EachPlayerHasOwnScore;
        const int multiplier = GetPointsDisplayMultiplier();
        CJString text;
        // The shown score may pass the 32-bit range under a large display factor.
        const int64_t shown =
            static_cast<int64_t>(ownScores ? m_Playfield->GetPlayerScore(1) : m_Playfield->GetScore()) * multiplier;
        text.Format("%lld", static_cast<long long>(shown));
        numbers->DrawText(target, layout->m_ScorePosition.x, layout->m_ScorePosition.y, text, kJustifyRight);
        GetScoreBoardNumber(EScoreBoardNumber::kExperience)
            .DrawInt(target, layout->m_CoinsPosition, static_cast<int>(GetCurrentPlayerExperiencePoints()),
                     kJustifyRight);
        GetScoreBoardNumber(EScoreBoardNumber::kSpareBalls)
            .DrawInt(target, layout->m_BallsPosition, static_cast<int>(m_Playfield->m_SpareBalls), kJustifyRight);
        CJString rings;
        rings.AppendInt(m_Playfield->CountRingsFound());
        GetScoreBoardNumber(EScoreBoardNumber::kRingsOnLevel)
            .DrawText(target, layout->m_CoinsOnLevelPosition,
                      SubstituteTextKeys(layout->m_CoinsOnLevelFormat, {{"%d[PickedUpCount]", rings}}), kJustifyLeft);
        GetScoreBoardNumber(EScoreBoardNumber::kBallSpeed)
            .DrawInt(target, layout->m_SpeedPosition, GetBallSpeedPercent(m_Playfield->m_LastBallSpeed), kJustifyRight);
        const CJString time = ownScores ? [&] {
            CJString score;
            score.Format("%lld", static_cast<long long>(static_cast<int64_t>(m_Playfield->GetPlayerScore(0)) * multiplier));
            return score;
        }()
                                        : FormatLevelClock(m_Playfield->m_LevelTime);
        numbers->DrawText(target, layout->m_TimePosition.x, layout->m_TimePosition.y, time, kJustifyRight);
        // Beside each player's score, that player's ball.
        if (ownScores) {
            DrawPlayerBall(target, 0, layout->m_MultiPlayer1BallPosition);
            DrawPlayerBall(target, 1, layout->m_MultiPlayer2BallPosition);
        }
    }
    // A mascot panel on the screen draws the mascot and the centre display in its place; drawn twice, the
    // display would blink at twice its pace.
    CUILayout* ui = GetUILayoutOrDefaults();
    const bool panelHasMascot = ui && DrawHudPanels(target, ui->m_FirstLeftHudPanelPosition,
                                                    ui->m_FirstRightHudPanelPosition, ui->m_SpaceBetweenHudPanels);
    if (!panelHasMascot && m_Mascot)
        m_Mascot->Draw(target);
    if (!panelHasMascot && m_CentreDisplay)
        m_CentreDisplay->Draw(target);
}

int CCaromble::RunHeadless() {
    const CHeadlessRunOptions options = CHeadlessRunOptions::FromCommandLine();
    const CHeadlessRunResult result = RunHeadlessGame(this, options);
    PrintHeadlessRunResult(options, result);
    return result.m_Steps > 0 ? 0 : 1;
}

CJString GetDistributionChannelName() {
    const CHostStartupInfo* info = GetHostStartupInfo();
    if (info == nullptr || info->m_DistributionChannel == nullptr || *info->m_DistributionChannel == 0)
        return CJString("UNKNOWN");
    return CJString(info->m_DistributionChannel);
}

CJString ComposeVersionLine(const CJString& version, const CJString& channelName) {
    CJString line("Version ");
    line += version;
    if (!channelName.IsEmpty()) {
        line += " - ";
        line += channelName;
    }
    return line;
}

void PlayConfirmSound() {
    GetSoundList().PlayByName("Score.wav");
}
