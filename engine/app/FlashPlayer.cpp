// Players register with the manager for their lifetime, as the modal loop expects, even though none ever plays.
#include "engine/app/FlashPlayer.h"

#include "engine/app/GameBase.h"
#include "engine/app/Keyboard.h"
#include "engine/object/ClassInfo.h"

IMPLEMENT_CLASS_INFO(CFlashPlayer, CFrame::SGetClassInfo(), 1.0f, false, nullptr);

// Delegates to the full constructor, so a default player registers too, with an empty name and no
// size.
CFlashPlayer::CFlashPlayer() : CFlashPlayer("", 0, 0) {}

CFlashPlayer::CFlashPlayer(const char* fileName, int width, int height)
    : m_FileName(fileName ? fileName : ""), m_Width(width), m_Height(height) {
    GetFlashPlayerManager().Add(this);
}

CFlashPlayer::~CFlashPlayer() {
    // Unregisters, so the manager never holds a player that is gone; only the first matching entry
    // is removed, and each construction adds exactly one.
    GetFlashPlayerManager().Remove(this);
}

void CFlashPlayer::UpdateFrame() {}

CFlashPlayerManager& GetFlashPlayerManager() {
    static CFlashPlayerManager s_Manager;
    return s_Manager;
}

void CFlashPlayerManager::Add(CFlashPlayer* player) {
    m_Players.Append(player);
}

void CFlashPlayerManager::Remove(CFlashPlayer* player) {
    for (size_t i = 0; i < m_Players.GetCount(); ++i) {
        if (m_Players[i] == player) {
            m_Players.RemoveAt(i);
            return;
        }
    }
}

bool CFlashPlayerManager::AnyPlaying() const {
    for (CFlashPlayer* player : m_Players) {
        if (player->IsPlaying())
            return true;
    }
    return false;
}

void CFlashPlayerManager::DrawAll() {
    for (CFlashPlayer* player : m_Players)
        player->UpdateFrame();
}

// IsPlaying is always false here, so the loop body never runs and 0 frames are returned; the
// keyboard is still reset before and after the loop.
int CFlashPlayerManager::PlayModal() {
    GetKeyboard().Reset();
    int frames = 0;
    while (AnyPlaying()) {
        DrawAll();
        ++frames;
    }
    GetKeyboard().Reset();
    return frames;
}
