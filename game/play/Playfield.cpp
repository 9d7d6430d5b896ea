// The playfield's model and round lifecycle: construction, the game and round starts, balls put in play and
// replaced, suspended games and the small queries the rest of the game asks of the playfield.
#include "game/play/Playfield.h"

#include "engine/object/ClassInfo.h"

namespace {

CPlayfield* g_Playfield = nullptr;

} // namespace

IMPLEMENT_CLASS_INFO(CPlayfieldSimulationData, CObject::SGetClassInfo(), 1.0f, false, nullptr);

CPlayfieldSimulationData::CPlayfieldSimulationData() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPlayfieldSimulationData::~CPlayfieldSimulationData() {
    m_Balls.DeleteAll();
    m_SecondBalls.DeleteAll();
    m_Shots.DeleteAll();
    m_Ships.DeleteAll();
    m_PowerUps.DeleteAll();
    m_Bricks.DeleteAll();
    DestroyPropertyMembers(SGetClassInfo());
}

CPlayfield* GetPlayfield() {
    return g_Playfield;
}

CPlayfield::CPlayfield()
    : m_pSimulationData(new CPlayfieldSimulationData), m_CollisionHandlers(GetDefaultCollisionHandlers()) {
    g_Playfield = this;
}

CPlayfield::~CPlayfield() {
    m_pBrickLayer = nullptr;
    ClearAllLists();
    delete m_pSimulationData;
    m_pSimulationData = nullptr;
    if (g_Playfield == this)
        g_Playfield = nullptr;
}

void CPlayfield::ClearAllLists() {
    CPlayfieldSimulationData& data = *m_pSimulationData;
    data.m_Balls.DeleteAll();
    data.m_SecondBalls.DeleteAll();
    data.m_Ships.DeleteAll();
    data.m_PowerUps.DeleteAll();
    data.m_Shots.DeleteAll();
    data.m_Bricks.DeleteAll();
    for (CSpriteList& list : m_LayerLists)
        list.DeleteAll();
}

void CPlayfield::StartNewGame(int, int, bool, bool, bool, bool) {}
void CPlayfield::StartNewRound(int, bool) {}
void CPlayfield::SetRound(int index, bool special) {
    if (special) {
        m_SpecialRoundIndex = index;
        m_RoundIndex = -1;
    } else {
        m_RoundIndex = index;
        m_SpecialRoundIndex = -1;
    }
}
void CPlayfield::PutBallInPlay() {}
void CPlayfield::RestartAfterLostBall(bool) {}
CBallAI* CPlayfield::AddNewBall() {
    return nullptr;
}
void CPlayfield::ClearForMainMenu() {}
void CPlayfield::SaveSuspendedGame(bool) {}
void CPlayfield::ResumeSuspendedGame() {}
void CPlayfield::RememberRoundStartStats() {}
void CPlayfield::PrepareResumeAfterPause() {}
bool CPlayfield::SkipBrickLayerOnKey(uint32_t) {
    return false;
}
void CPlayfield::PenalizeCheating(bool) {}
void CPlayfield::SetGameOver(bool reason) {
    m_GameOver = true;
    m_GameOverReason = reason;
}
void CPlayfield::FinishEndLevelXPTally() {}
void CPlayfield::SetSpareBalls(uint32_t count) {
    m_SpareBalls = count;
}
uint32_t CPlayfield::GetStartingLives(int difficulty) {
    return difficulty == 0 || difficulty == 1 ? 4 : 2;
}
bool CPlayfield::IsMultiplayer() const {
    return m_Game.m_MaxPlayers > 1;
}
bool CPlayfield::IsSpecialRoundOrNoScoreboard() const {
    return m_SpecialRoundIndex != -1 || (m_pBackground != nullptr && !m_ShowScoreboard);
}
bool CPlayfield::GetLevelState() const {
    return false;
}
CBrickLayout* CPlayfield::GetCurrentRound() const {
    return nullptr;
}
int CPlayfield::GetRoundCount() const {
    return 0;
}
CObject* CPlayfield::GetRoundDecorationSet(int) const {
    return nullptr;
}
int32_t CPlayfield::GetPlayerScore(int player) const {
    return player >= 0 && player < 3 ? m_Game.m_PlayerPoints[player] : 0;
}
CJString CPlayfield::FormatLevelNumber(int index) const {
    CJString text;
    text.AppendInt(index + 1);
    return text;
}
bool CPlayfield::HasPowerUpOfClass(const CClassInfo*) const {
    return false;
}
void CPlayfield::SendMessageToBricks(CMessage*) {}
void CPlayfield::RecordBallSpeed(float) {}
void CPlayfield::NoteAchievementEarned(CObject*) {}
CObject* CPlayfield::GetViewOffset() {
    return m_pViewOffset;
}
