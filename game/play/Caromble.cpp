// The game object's start-up, step, drawing, typed keys and game flow.
#include "game/play/Caromble.h"

#include "engine/app/LogoSplash.h"
#include "engine/frames/DirtyRectFrame.h"
#include "engine/frames/Frame.h"
#include "game/menus/Mascot.h"
#include "game/menus/PlayerController.h"
#include "game/menus/ZuzEZivadoDisplay.h"

namespace {
// Points at the one game object, set by its constructor.
CCaromble* g_Caromble = nullptr;
} // namespace

CCaromble* GetCaromble() {
    return g_Caromble;
}

CCaromble::CCaromble(CLogoSplash* splash) : CGameBase(0.016666668f, 0.016666668f, 0.083333336f, splash, "Intro.wav") {
    g_Caromble = this;
}

CCaromble::~CCaromble() {
    // The pointer is cleared only if it still points at this object, so destroying an older
    // instance does not clear a newer one.
    if (g_Caromble == this)
        g_Caromble = nullptr;
}

bool CCaromble::OnMessage(CMessage& message) {
    return CGameBase::OnMessage(message);
}

void CCaromble::Initialize(CLogoSplash* splash) {
    CGameBase::Initialize(splash);
}

void CCaromble::Update(float step) {
    CGameBase::Update(step);
}

void CCaromble::Present() {
    CGameBase::Present();
}

void CCaromble::RecreateScreenFrame() {}

bool CCaromble::OnCharacterTyped(int code) {
    return CGameBase::OnCharacterTyped(code);
}

bool CCaromble::OnActivate(bool) {
    // Activation is always reported as handled, whatever the flag says.
    return true;
}

bool CCaromble::IsFeatureEnabled(const char*) {
    // Every feature name is reported as enabled.
    return true;
}

void CCaromble::EnterOtherMenu() {
    m_MenuState = kOtherMenu;
}

void CCaromble::InvalidateScreen() {}
void CCaromble::InvalidateRect(const CIntRect&) {}

CPlayerController* CCaromble::GetPlayerController(int index) const {
    // There are three controller slots. An index outside 0..2 returns null instead of reading past
    // the array.
    return index >= 0 && index < 3 ? m_PlayerControllers[index].get() : nullptr;
}

void CCaromble::SetBackgroundDetailLevel(int level) {
    m_BackgroundDetailLevel = level;
}
void CCaromble::CycleBackgroundDetailLevel() {}
void CCaromble::SetMascotViewOption(int option) {
    m_MascotViewOption = option;
}
void CCaromble::SetInternetConnectWindowOption(int option) {
    m_InternetConnectWindowOption = option;
}
void CCaromble::ShowMainMenu() {}
// The mode, level and flag arguments are ignored; only the menu state changes.
void CCaromble::StartNewGame(int, int, bool) {
    m_MenuState = kPlaying;
}
void CCaromble::StartNewGameFromMenu() {
    m_MenuState = kPlaying;
}
bool CCaromble::SwitchToEditMode() {
    return false;
}
void CCaromble::OpenPauseMenu() {}
void CCaromble::PickNextAttractRound() {}
bool CCaromble::SaveScreenShot(const char*, CFrame*) {
    return false;
}
void CCaromble::BeginBusy() {
    // Busy calls nest. Each BeginBusy needs a matching EndBusy.
    ++m_BusyDepth;
}
void CCaromble::EndBusy() {
    // The depth never goes below zero, so an unmatched EndBusy does nothing.
    if (m_BusyDepth > 0)
        --m_BusyDepth;
}
void CCaromble::SetLevelTitle() {}
void CCaromble::ScrollLevelTitle() {}
void CCaromble::DrawScoreBoardLabels(CFrameInterface*) {}
void CCaromble::DrawScoreBoard(CFrameInterface*) {}
void CCaromble::CheckStartupInfo() {}
void CCaromble::BringBackFrameUpToDate() {}
void CCaromble::StartAttractRound(int) {}
void CCaromble::CreatePlayerControllers() {}

CJString GetDistributionChannelName() {
    // The channel name is always the fixed text "UNKNOWN".
    return CJString("UNKNOWN");
}
bool IsVorpellEdition() {
    return false;
}
void MakeFrameOpaque(CFrame*) {}
void ApplyTrademarkSign(CJString&) {}
void PlayConfirmSound() {}
void TickLoadingAnimation() {}
void OnBusyFileLoad() {}
