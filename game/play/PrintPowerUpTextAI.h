// The rising name text of a caught power-up: a sprite in the playfield's foreground list whose behaviour,
// CPrintPowerUpTextAI, draws the text rising and fading out, and the one option object that sets how all such
// texts look. Texts age faster when newer ones appeared after them, so a burst of catches does not pile up.
#pragma once

#include "engine/object/FPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"
#include "game/play/SpriteAI.h"

#include <cstdint>

class CPowerUpTextDisplayOptions : public CObject {
public:
    CPowerUpTextDisplayOptions();
    ~CPowerUpTextDisplayOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_FontIndex = 0;
    float m_DisplayTime = 2.0f;
    float m_RemainOpaque = 75.0f;
    float m_Speed = 10.0f;
    float m_SpeedIncreasePerMultipleItems = 1.0f;
    int32_t m_MaxHeightToDrawAt = 600;
};

// The object named "Power Up Text Display Options". The general-object registry installs it; until then a
// default object is used.
CPowerUpTextDisplayOptions& GetPowerUpTextDisplayOptions();
void SetPowerUpTextDisplayOptions(CPowerUpTextDisplayOptions* options);

class CPrintPowerUpTextAI : public CSpriteAI {
public:
    CPrintPowerUpTextAI() = default;
    explicit CPrintPowerUpTextAI(const CJString& text);
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void OnAttach(CSprite* sprite) override;
    void Update(CSprite* sprite, int argument) override;
    void DrawOnFrame(CSprite* sprite, CFrameInterface* target) override;
    void SyncState() override {}

    // 1 while the text stays opaque, then falling to 0 at the end of its life.
    float GetOpacity() const;
    // Where the text is drawn (centred) for a text of width w and font height h.
    void GetTextPosition(const CSprite* sprite, int w, int h, int& x, int& y) const;
    float GetRemainingTime() const { return m_RemainingTime; }
    int32_t GetSerial() const { return m_Serial; }
    // How many texts were made so far.
    static int32_t GetTextCount();

private:
    CJString m_Text;
    float m_RemainingTime = 0.0f;
    int32_t m_Serial = 0;
};

// A rising text at the point in the foreground list; the sprite's index in that list, -1 when there is none.
int SpawnPowerUpText(const CFPoint& point, const CJString& text);
