// The movie player. No player for these movies exists on this system and no plug-in library is loaded, so a
// CFlashPlayer keeps the interface of a playing movie but never plays: the manager reports that nothing plays,
// and the start-up goes on at once, as when movies are skipped.
#pragma once

#include "engine/frames/Frame.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"

#include <cstdint>

class CFlashPlayer : public CFrame {
public:
    CFlashPlayer();
    CFlashPlayer(const char* fileName, int width, int height);
    ~CFlashPlayer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CFlashPlayer(const CFlashPlayer&) = delete;
    CFlashPlayer& operator=(const CFlashPlayer&) = delete;

    // Copies the movie's current picture when it moved to another frame; there is never one here.
    void UpdateFrame();
    bool IsPlaying() const { return false; }
    const CJString& GetFileName() const { return m_FileName; }
    int32_t GetLastFrame() const { return m_LastFrame; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }

private:
    CJString m_FileName;
    int m_Width;
    int m_Height;
    int32_t m_LastFrame = -1;
};

class CFlashPlayerManager {
public:
    void Add(CFlashPlayer* player);
    void Remove(CFlashPlayer* player);
    int GetCount() const { return static_cast<int>(m_Players.GetCount()); }

    bool AnyPlaying() const;
    void DrawAll();
    // Runs the movies to their end (skippable after a second by a key or a mouse button): returns at once when
    // nothing plays. The number of frames it presented.
    int PlayModal();

private:
    CDynamicArray<CFlashPlayer*> m_Players;
};

CFlashPlayerManager& GetFlashPlayerManager();
