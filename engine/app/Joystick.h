// One game controller: axes turned into dead-zoned values from -1 to 1, directions, hat and buttons folded into
// one 32-bit set (a control held when the device opens counts only after it was released once), a stick left
// alone for 30 seconds read as centred, and the names that the control set-up shows.
#pragma once

#include "engine/object/JString.h"

#include <cstdint>

class CJoystick {
public:
    // Bits 0 to 23 are buttons 1 to 24.
    enum : uint32_t {
        kHatLeft = 1u << 24,
        kHatRight = 1u << 25,
        kHatUp = 1u << 26,
        kHatDown = 1u << 27,
        kStickLeft = 1u << 28,
        kStickRight = 1u << 29,
        kStickUp = 1u << 30,
        kStickDown = 1u << 31,
    };

    explicit CJoystick(unsigned deviceId);

    bool Open(unsigned deviceId);
    uint32_t Poll();
    const CJString& GetName() const { return m_Name; }
    void DescribeBits(uint32_t bits, CJString& text) const;
    void GetBitName(int bit, CJString& text) const;

    bool IsPresent() const { return m_Present; }
    float GetX() const { return m_X; }
    float GetY() const { return m_Y; }
    float GetZ() const { return m_Z; }
    float GetR() const { return m_R; }
    uint32_t GetBits() const { return m_Bits; }

private:
    unsigned m_DeviceId;
    float m_DeadZoneX = 0.2f;
    float m_GainX = 1.25f;
    float m_DeadZoneY = 0.2f;
    float m_GainY = 1.25f;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    float m_Z = 0.0f;
    float m_R = 0.0f;
    uint32_t m_Bits = 0;
    int m_AxisOffsets[4] = {};
    float m_AxisScales[4] = {};
    float m_LastMovedX = 0.0f;
    float m_LastMovedY = 0.0f;
    uint32_t m_LastMovementTime = 0;
    uint32_t m_Released = 0;
    CJString m_Name;
    bool m_Present = false;
};

bool IsJoystickPresent(unsigned deviceId);
// 0, or 166 when the device has no name (or does not exist); the text is emptied when there is no name.
int GetJoystickOemName(unsigned deviceId, CJString& text);
bool HasJoystickOemName(unsigned deviceId, CJString& text);
// The localised "Button", a space and the button number + 1.
void GetJoystickButtonName(unsigned deviceId, CJString& text, int button);
