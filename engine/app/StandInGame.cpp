// The stand-in owns the start-up splash, as the game's top class will, and draws nothing of its own.
#include "engine/app/StandInGame.h"

#include "engine/app/Audio.h"
#include "engine/app/CommandLine.h"
#include "engine/app/LogoSplash.h"
#include "engine/files/Localization.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/frames/ScreenFrame.h"

#include <cstdlib>

namespace {

GameFactory g_GameFactory = nullptr;

// Writes "(TM)" as the trade mark sign.
void ReplaceTradeMark(CJString& text) {
    static const char16_t kTradeMark[] = {0x2122, 0};
    text.ReplaceAll(CJString("(TM)"), CJString(kTradeMark));
}

} // namespace

CStandInGame::CStandInGame(CLogoSplash* splash)
    : CGameBase(0.016666668f, 0.016666668f, 0.083333336f, splash, "Intro.wav"), m_Splash(splash) {}

CStandInGame::~CStandInGame() {
    delete m_Splash;
}

void CStandInGame::Initialize(CLogoSplash* splash) {
    CGameBase::Initialize(splash);
    // The audio definitions follow the sound list (every sound gets one), so the list is declared after the
    // sounds are listed, and scanned at once because the registry has handed out its folders already.
    GetAudioArray().DeclareNamed("Audio", "Resources");
    GetAudioArray().Declare(nullptr, "Resources", 0);
    if (splash)
        splash->Finish();
}

void CStandInGame::Update(float step) {
    MarkUpdateStart();
    CGameBase::Update(step);
}

void CStandInGame::Present() {
    MarkDrawStart();
    CGameBase::Present();
}

void SetGameFactory(GameFactory factory) {
    g_GameFactory = factory;
}

CGameBase* CreateGame() {
    if (g_GameFactory)
        return g_GameFactory();
    GetLocalizationTable().SetPostProcessFunction(ReplaceTradeMark);
    SetRunLengthEncodingEnabled(false);
    CLogoSplash* splash = new CLogoSplash;
    CGameBase* game = new CStandInGame(splash);
    game->Initialize(splash);
    if (HasCommandLineOption("/exit"))
        std::exit(0);
    return game;
}
