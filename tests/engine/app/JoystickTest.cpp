// Joystick polling over a controller of our own: dead zones, directions, the hat's angles, controls held at
// opening, the idle stick, and the names.
#include "engine/app/Joystick.h"

#include "engine/app/GameBase.h"
#include "engine/platform/Joysticks.h"
#include "engine/platform/sdl/SdlJoysticks.h"

#include <gtest/gtest.h>

namespace {

class CFakeJoysticks : public CPlatformJoysticks {
public:
    unsigned GetDeviceCount() override { return m_Count; }
    bool GetCaps(unsigned id, PlatformJoystickCaps& caps) override {
        if (id >= m_Count)
            return false;
        caps = m_Caps;
        return true;
    }
    bool GetState(unsigned id, PlatformJoystickState& state) override {
        if (id >= m_Count)
            return false;
        state = m_State;
        return true;
    }
    unsigned m_Count = 1;
    PlatformJoystickCaps m_Caps;
    PlatformJoystickState m_State;
};

// A fake clock that tests only ever advance, so only differences between readings matter. Time is
// counted in milliseconds, as the thirty-second test shows.
uint64_t g_Now = 100000;
uint64_t TestClock() {
    return g_Now;
}

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The axes run from 0 to 1000 with the centre at 500. The padded name must come back
        // trimmed to "Pad".
        m_Devices.m_Caps.xMin = m_Devices.m_Caps.yMin = 0;
        m_Devices.m_Caps.xMax = m_Devices.m_Caps.yMax = 1000;
        m_Devices.m_Caps.name = "  Pad  ";
        m_Devices.m_State.x = m_Devices.m_State.y = 500;
        SetPlatformJoysticks(&m_Devices);
        SetGameClock(TestClock);
    }
    void TearDown() override {
        // Both hooks are unset, so nothing is left pointing at this fixture's destroyed devices.
        SetPlatformJoysticks(nullptr);
        SetGameClock(nullptr);
    }
    CFakeJoysticks m_Devices;
};

TEST_F(JoystickTest, DeadZoneAndGain) {
    CJoystick joystick(0);
    ASSERT_TRUE(joystick.IsPresent());
    EXPECT_STREQ(joystick.GetName().GetText(), "Pad");
    // The first poll sees everything centred and released. After that, x = 200 reads -0.5 through
    // the dead zone and gain, and only the left stick bit is set.
    joystick.Poll();
    m_Devices.m_State.x = 200; // raw -0.6
    m_Devices.m_State.y = 550; // raw 0.1: inside the dead zone
    uint32_t bits = joystick.Poll();
    EXPECT_FLOAT_EQ(joystick.GetX(), -0.5f);
    EXPECT_FLOAT_EQ(joystick.GetY(), 0.0f);
    EXPECT_EQ(bits, uint32_t{CJoystick::kStickLeft});
}

TEST_F(JoystickTest, ControlsHeldAtOpeningCountOnlyAfterRelease) {
    m_Devices.m_State.buttons = 0x1;
    CJoystick joystick(0);
    // A button held when the device opens is ignored, even after a poll. Once it has been
    // released, pressing 0x3 reports both buttons.
    EXPECT_EQ(joystick.Poll(), 0u);
    m_Devices.m_State.buttons = 0;
    EXPECT_EQ(joystick.Poll(), 0u);
    m_Devices.m_State.buttons = 0x3;
    EXPECT_EQ(joystick.Poll(), 0x3u);
}

TEST_F(JoystickTest, HatAngles) {
    CJoystick joystick(0);
    joystick.Poll(); // everything released once
    const struct {
        uint32_t pov;
        uint32_t bits;
    } cases[] = {{0, CJoystick::kHatUp},
                 {4500, CJoystick::kHatUp | CJoystick::kHatRight},
                 {9000, CJoystick::kHatRight},
                 {18000, CJoystick::kHatDown},
                 {22500, CJoystick::kHatDown | CJoystick::kHatLeft},
                 {31500, CJoystick::kHatLeft | CJoystick::kHatUp},
                 {kJoystickPovCentred, 0}};
    for (const auto& c : cases) {
        m_Devices.m_State.pov = c.pov;
        EXPECT_EQ(joystick.Poll(), c.bits) << c.pov;
    }
}

TEST_F(JoystickTest, StickLeftAloneForThirtySecondsReadsCentred) {
    m_Devices.m_State.x = 0;
    CJoystick joystick(0);
    joystick.Poll();
    g_Now += 1000;
    joystick.Poll();
    // The stick has rested at 0 since opening, so it reads centred. Once moved, it reads its
    // value, and it reads centred again after more than 30 s without change.
    EXPECT_FLOAT_EQ(joystick.GetX(), 0.0f); // never moved since opening
    m_Devices.m_State.x = 1000;
    joystick.Poll();
    EXPECT_FLOAT_EQ(joystick.GetX(), 1.0f);
    g_Now += 30001;
    joystick.Poll();
    EXPECT_FLOAT_EQ(joystick.GetX(), 0.0f);
}

TEST_F(JoystickTest, NamesWithoutDevicesOrRegistry) {
    m_Devices.m_Caps.name.clear();
    CJoystick joystick(0);
    EXPECT_STREQ(joystick.GetName().GetText(), "Unknown Joystick");
    CJString text;
    // Buttons 0x1 and 0x4 are described as Button 1 and Button 3, joined with '+' after "Joy".
    joystick.DescribeBits(CJoystick::kHatLeft | 0x1 | 0x4 | CJoystick::kStickDown, text);
    EXPECT_STREQ(text.GetText(), "Joy Button 1+Button 3+Hat Left+Down");
    EXPECT_FALSE(HasJoystickOemName(0, text));
    EXPECT_EQ(GetJoystickOemName(5, text), 166);
    m_Devices.m_Count = 0;
    // With no devices, the joystick reads as absent, gets its own name, and its polls return no
    // bits.
    CJoystick missing(0);
    EXPECT_FALSE(missing.IsPresent());
    EXPECT_STREQ(missing.GetName().GetText(), "NO JOYSTICK");
    EXPECT_EQ(missing.Poll(), 0u);
    EXPECT_FALSE(IsJoystickPresent(0));
}

TEST(SdlJoysticksTest, RangesAndHatAngles) {
    // SDL's signed axis from -32768 to 32767 is mapped onto 0 to 65535. The hat bits become the
    // same hundredths-of-a-degree angles used above.
    EXPECT_EQ(CSdlJoysticks::AxisToRange(-32768), 0u);
    EXPECT_EQ(CSdlJoysticks::AxisToRange(32767), 65535u);
    EXPECT_EQ(CSdlJoysticks::HatToPov(0x01 | 0x02), 4500u); // up and right
    EXPECT_EQ(CSdlJoysticks::HatToPov(0x08), 27000u);       // left
    EXPECT_EQ(CSdlJoysticks::HatToPov(0), kJoystickPovCentred);
    // Without controllers (the dummy drivers) nothing is found and nothing fails.
    CJoystick joystick(0);
    EXPECT_FALSE(joystick.IsPresent());
}

} // namespace
