// The controllers come from the installed joystick service (the SDL one unless a test put its own in place).
// Times are the game clock's milliseconds.
#include "engine/app/Joystick.h"

#include "engine/app/GameBase.h"
#include "engine/files/Localization.h"
#include "engine/platform/Joysticks.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/sdl/SdlJoysticks.h"

#include <cmath>
#include <cstdio>

namespace {

CLocalizedString s_NoJoystick("NO JOYSTICK");
CLocalizedString s_Button("Button");

// Poll reads X and Y as centred once neither has moved by more than kMovement within this many
// milliseconds.
constexpr uint32_t kIdleMilliseconds = 30000;
constexpr float kMovement = 0.35f;

// The test's service when one is installed, else the SDL singleton.
CPlatformJoysticks& Devices() {
    CPlatformJoysticks* installed = GetPlatformJoysticks();
    return installed ? *installed : CSdlJoysticks::Get();
}

uint32_t NowMilliseconds() {
    return static_cast<uint32_t>(GetMilliseconds());
}

float DeadZone(float raw, float zone, float gain) {
    if (raw < -zone)
        return gain * (raw + zone);
    if (raw > zone)
        return gain * (raw - zone);
    return 0.0f;
}

} // namespace

CJoystick::CJoystick(unsigned deviceId) : m_DeviceId(deviceId) {
    Open(deviceId);
}

bool CJoystick::Open(unsigned deviceId) {
    m_DeviceId = deviceId;
    // A cleared release mask makes every control count as held until Poll has seen it up once.
    m_Released = 0;
    m_Name = s_NoJoystick;
    if (Devices().GetDeviceCount() < deviceId)
        return false;
    PlatformJoystickCaps caps;
    PlatformJoystickState state;
    if (!Devices().GetCaps(deviceId, caps) || !Devices().GetState(deviceId, state)) {
        m_Present = false;
        return false;
    }
    // Offsets move each axis minimum to 0. Scales map the span to 0..2 for X and Y (Poll then
    // subtracts 1) and to 0..1 for Z and R. For example, min 0 and max 65534 give 2/65534, so
    // 32767 reads 0. A zero span gives scale 0.
    const uint32_t mins[4] = {caps.xMin, caps.yMin, caps.zMin, caps.rMin};
    const uint32_t maxs[4] = {caps.xMax, caps.yMax, caps.zMax, caps.rMax};
    for (int axis = 0; axis < 4; ++axis) {
        m_AxisOffsets[axis] = -static_cast<int>(mins[axis]);
        float range = static_cast<float>(maxs[axis]) - static_cast<float>(mins[axis]);
        float full = axis < 2 ? 2.0f : 1.0f;
        m_AxisScales[axis] = range != 0.0f ? full / range : 0.0f;
    }
    CJString name;
    GetJoystickOemName(deviceId, name);
    name.TrimLeft();
    name.TrimRight();
    m_Name = name.IsEmpty() ? CJString("Unknown Joystick") : name;
    m_Present = true;
    return true;
}

uint32_t CJoystick::Poll() {
    // Cleared first so a missing or failing device reads as centred with no bits.
    m_X = m_Y = 0.0f;
    m_Bits = 0;
    PlatformJoystickState state;
    if (!m_Present || !Devices().GetState(m_DeviceId, state))
        return 0;
    float rawX = m_AxisScales[0] * static_cast<float>(m_AxisOffsets[0] + static_cast<int>(state.x)) - 1.0f;
    float rawY = m_AxisScales[1] * static_cast<float>(m_AxisOffsets[1] + static_cast<int>(state.y)) - 1.0f;
    m_Z = m_AxisScales[2] * static_cast<float>(m_AxisOffsets[2] + static_cast<int>(state.z));
    m_R = m_AxisScales[3] * static_cast<float>(m_AxisOffsets[3] + static_cast<int>(state.r));
    m_X = DeadZone(rawX, m_DeadZoneX, m_GainX);
    m_Y = DeadZone(rawY, m_DeadZoneY, m_GainY);

    uint32_t now = NowMilliseconds();
    // First poll: the current position becomes the baseline and its time is set one idle span
    // back, so an untouched stick counts as idle. 0 marks "not started", so a result of 0 is
    // bumped to 1.
    if (m_LastMovementTime == 0) {
        m_LastMovedX = m_X;
        m_LastMovedY = m_Y;
        m_LastMovementTime = now - kIdleMilliseconds;
        if (m_LastMovementTime == 0)
            m_LastMovementTime = 1;
    }
    if (std::fabs(m_X - m_LastMovedX) > kMovement || std::fabs(m_Y - m_LastMovedY) > kMovement) {
        m_LastMovedX = m_X;
        m_LastMovedY = m_Y;
        m_LastMovementTime = now;
    }
    // Unsigned subtraction keeps this right across a clock wrap.
    if (now - m_LastMovementTime > kIdleMilliseconds)
        m_X = m_Y = 0.0f;

    // Only the low 24 bits are buttons; the top 8 are the direction and hat bits set below.
    uint32_t bits = state.buttons & 0xFFFFFFu;
    if (m_Y < 0.0f)
        bits |= kStickUp;
    if (m_Y > 0.0f)
        bits |= kStickDown;
    if (m_X < 0.0f)
        bits |= kStickLeft;
    if (m_X > 0.0f)
        bits |= kStickRight;
    uint32_t pov = state.pov;
    // The ranges overlap, so diagonals set two bits. For example, 4500 is below 7500 (up) and
    // inside 1501..16499 (right).
    if (pov != kJoystickPovCentred) {
        if ((pov > 28500 && pov <= 36000) || pov < 7500)
            bits |= kHatUp;
        if (pov >= 1501 && pov <= 16499)
            bits |= kHatRight;
        if (pov >= 10501 && pov <= 25499)
            bits |= kHatDown;
        if (pov >= 19501 && pov <= 34499)
            bits |= kHatLeft;
    }
    // Only controls seen released at an earlier poll pass. A button held since Open stays masked
    // until it reads up once. The mask grows and only Open clears it.
    m_Bits = bits & m_Released;
    m_Released |= ~bits;
    return m_Bits;
}

void CJoystick::DescribeBits(uint32_t bits, CJString& text) const {
    text = CJString("Joy ");
    bool first = true;
    // Names bits from lowest to highest, so bit 0 with kHatUp gives "Joy Button 1+Hat Up" under
    // the default localisation.
    for (int bit = 0; bit < 32; ++bit) {
        if (!(bits & (1u << bit)))
            continue;
        if (!first)
            text += "+";
        first = false;
        CJString name;
        GetBitName(bit, name);
        text += name;
    }
}

void CJoystick::GetBitName(int bit, CJString& text) const {
    static const char* const kNames[8] = {"Hat Left", "Hat Right", "Hat Up", "Hat Down", "Left", "Right", "Up", "Down"};
    // Bits 24 to 31 take the names in the enum's order; lower bits are numbered buttons.
    if (bit >= 24 && bit <= 31)
        text = CJString(kNames[bit - 24]);
    else
        GetJoystickButtonName(m_DeviceId, text, bit);
}

bool IsJoystickPresent(unsigned deviceId) {
    PlatformJoystickCaps caps;
    PlatformJoystickState state;
    return Devices().GetCaps(deviceId, caps) && Devices().GetState(deviceId, state);
}

int GetJoystickOemName(unsigned deviceId, CJString& text) {
    constexpr int kNoDevice = 166;
    if (deviceId >= Devices().GetDeviceCount())
        return kNoDevice;
    PlatformJoystickCaps caps;
    if (!Devices().GetCaps(deviceId, caps) || caps.name.empty()) {
        text = CJString("");
        return kNoDevice;
    }
    // Converted to Windows-1252 and cut to 255 bytes.
    text = CJString(Utf8ToWindows1252(caps.name).substr(0, 255).c_str());
    return 0;
}

bool HasJoystickOemName(unsigned deviceId, CJString& text) {
    return GetJoystickOemName(deviceId, text) == 0;
}

// The device is not used; every device numbers its buttons the same way.
void GetJoystickButtonName(unsigned, CJString& text, int button) {
    char number[16];
    std::snprintf(number, sizeof number, " %d", button + 1);
    text = s_Button;
    text += number;
}
