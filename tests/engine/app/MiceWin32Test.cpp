// Several mice: input events recorded from two mice (as the kernel reports them) go through the layer's event
// reader and the game window's WM_INPUT hook and move two separate positions, clamped to the picture; a third
// mouse takes the player slot of the round robin; without readable devices the layer reports no mice.
#include "engine/app/MiceWin32.h"

#include "engine/app/GameWindow.h"
#include "engine/app/Mouse.h"
#include "engine/app/MouseMeleePlayerList.h"
#include "engine/platform/sdl/EvdevMice.h"

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <linux/input.h>

namespace {

struct RecordedEvent {
    uintptr_t device;
    uint16_t type;
    uint16_t code;
    int32_t value;
};

// Two mice moved at once, as an event capture shows them: the first far to the right and down with its left
// button, the second up and left with its wheel and side button.
const RecordedEvent kTwoMice[] = {
    {1, EV_REL, REL_X, 300},    {1, EV_REL, REL_Y, 20},     {1, EV_SYN, SYN_REPORT, 0}, {2, EV_REL, REL_X, -40},
    {2, EV_REL, REL_Y, -30},    {2, EV_SYN, SYN_REPORT, 0}, {1, EV_KEY, BTN_LEFT, 1},   {1, EV_REL, REL_X, 400},
    {1, EV_REL, REL_Y, 500},    {1, EV_SYN, SYN_REPORT, 0}, {2, EV_REL, REL_WHEEL, 1},  {2, EV_KEY, BTN_SIDE, 1},
    {2, EV_SYN, SYN_REPORT, 0}, {1, EV_REL, REL_X, 900},    {1, EV_KEY, BTN_LEFT, 0},   {1, EV_SYN, SYN_REPORT, 0},
    {2, EV_REL, REL_WHEEL, -2}, {2, EV_KEY, BTN_SIDE, 2},   {2, EV_SYN, SYN_REPORT, 0}, {2, EV_REL, REL_Y, -900},
    {2, EV_SYN, SYN_REPORT, 0},
};

CJString NameOf(uintptr_t device) {
    return CJString(device == 3 ? "Mouse B" : device == 1 ? "Mouse A" : device == 2 ? "Mouse B" : "");
}

class MiceWin32Test : public ::testing::Test {
protected:
    void SetUp() override {
        GetMouse().OnMove(400, 300);
        m_Mice = std::make_unique<CMiceWin32>(m_Folder.GetPath().c_str());
        m_Mice->SetDeviceNameFunction(NameOf);
    }

    // Feeds the events through one reader per device and the window procedure.
    void Feed(const RecordedEvent* events, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            PlatformRawMouseInput report;
            if (m_Readers[events[i].device].Add(events[i].type, events[i].code, events[i].value, report)) {
                report.device = events[i].device;
                GameWindowProc(WM_INPUT, 0, reinterpret_cast<intptr_t>(&report));
            }
        }
    }

    CTestFolder m_Folder;
    std::unique_ptr<CMiceWin32> m_Mice;
    CEvdevMouseDecoder m_Readers[4];
};

TEST_F(MiceWin32Test, TwoMiceMoveTwoPositionsClampedToThePicture) {
    EXPECT_FALSE(m_Mice->IsRawInputAvailable());
    Feed(kTwoMice, 10); // up to the first mouse's button press
    ASSERT_EQ(m_Mice->GetCount(), 2);
    CMeleeMouse* first = m_Mice->GetAt(0);
    CMeleeMouse* second = m_Mice->GetAt(1);
    EXPECT_EQ(first->GetX(), 799);
    EXPECT_EQ(first->GetY(), 599);
    EXPECT_EQ(second->GetX(), 360);
    EXPECT_EQ(second->GetY(), 270);
    EXPECT_TRUE(first->IsButtonDown(0));
    EXPECT_EQ(GetMouse().GetX(), 400); // the shared mouse is not involved
    Feed(kTwoMice + 10, sizeof kTwoMice / sizeof kTwoMice[0] - 10);
    EXPECT_EQ(first->GetX(), 799);
    EXPECT_FALSE(first->IsButtonDown(0));
    EXPECT_TRUE(first->TakePressed(0));
    EXPECT_FALSE(first->TakePressed(0));
    EXPECT_EQ(second->GetY(), 0);
    EXPECT_EQ(second->GetButtons(), CMeleeMouse::kFourth);
    EXPECT_EQ(second->TakeWheelClicks(), -1);
    EXPECT_EQ(second->TakeWheelClicks(), 0);
    EXPECT_TRUE(second->TakePressed(5)); // forward
    EXPECT_TRUE(second->TakePressed(6)); // back
}

TEST_F(MiceWin32Test, AbsolutePositionsAreScaledToThePicture) {
    CEvdevMouseDecoder reader;
    reader.SetAbsoluteRanges(0, 32767, 0, 32767);
    PlatformRawMouseInput report;
    EXPECT_FALSE(reader.Add(EV_ABS, ABS_X, 32767, report));
    EXPECT_FALSE(reader.Add(EV_ABS, ABS_Y, 16384, report));
    ASSERT_TRUE(reader.Add(EV_SYN, SYN_REPORT, 0, report));
    report.device = 1;
    m_Mice->HandleRawInput(report);
    EXPECT_EQ(m_Mice->GetAt(0)->GetX(), 799);
    EXPECT_EQ(m_Mice->GetAt(0)->GetY(), 299);
    // A report of one axis keeps the other where it was.
    ASSERT_FALSE(reader.Add(EV_ABS, ABS_X, 0, report));
    ASSERT_TRUE(reader.Add(EV_SYN, SYN_REPORT, 0, report));
    report.device = 1;
    m_Mice->HandleRawInput(report);
    EXPECT_EQ(m_Mice->GetAt(0)->GetX(), 0);
    EXPECT_EQ(m_Mice->GetAt(0)->GetY(), 299);
}

TEST_F(MiceWin32Test, ReconnectedMouseKeepsItsRecordAndDroppedEventsAreForgotten) {
    PlatformRawMouseInput report;
    report.device = 2;
    report.x = 10;
    m_Mice->HandleRawInput(report);
    report.device = 3; // the same mouse ("Mouse B") plugged in again
    m_Mice->HandleRawInput(report);
    EXPECT_EQ(m_Mice->GetCount(), 1);
    EXPECT_EQ(m_Mice->GetAt(0)->GetX(), 420);
    CEvdevMouseDecoder reader;
    EXPECT_FALSE(reader.Add(EV_REL, REL_X, 50, report));
    EXPECT_FALSE(reader.Add(EV_SYN, SYN_DROPPED, 0, report));
    EXPECT_FALSE(reader.Add(EV_SYN, SYN_REPORT, 0, report)); // nothing left to report
}

TEST_F(MiceWin32Test, WithoutReadableDevicesThereAreNoMice) {
    m_Folder.WriteFile("event0", "not a device");
    CMiceWin32 mice(m_Folder.GetPath().c_str());
    EXPECT_FALSE(mice.IsRawInputAvailable());
    EXPECT_EQ(mice.GetMiceFoundAtStart(), 0);
    mice.PostWaitingInput();
    EXPECT_EQ(mice.GetCount(), 0);
    CMiceWin32 missing("/nonexistent/input");
    EXPECT_EQ(missing.GetMiceFoundAtStart(), 0);
    CEvdevMice devices;
    EXPECT_EQ(devices.Open(m_Folder.GetPath().c_str()), 0);
}

TEST(MouseMeleePlayerListTest, ThirdMouseTakesTheRoundRobinSlot) {
    CMouseMeleePlayerList players;
    players.SetPlayerCount(2);
    EXPECT_EQ(players.BindDevice(11), 0);
    EXPECT_EQ(players.BindDevice(12), 1);
    EXPECT_EQ(players.BindDevice(11), 0);
    EXPECT_EQ(players.BindDevice(13), 1); // the round robin moves on from 0
    EXPECT_EQ(players.FindDevice(12), -1);
    EXPECT_EQ(players.BindDevice(14), 0); // and wraps
    players.SwapFirstTwo();
    EXPECT_EQ(players.GetAt(0)->m_Device, 13);
    EXPECT_EQ(players.GetAt(1)->m_Device, 14);
    EXPECT_EQ(players.GetAt(2), nullptr);
}

} // namespace
