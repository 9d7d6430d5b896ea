// A fixture for tests that drive windows the way the game does: a screen window over the test frame is the root,
// the mouse and keyboard state is changed and one Update polls it, on a clock the test moves.
#pragma once

#include "engine/app/GameBase.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/ui/ScreenWindow.h"
#include "tests/engine/ui/UiFixture.h"

inline uint64_t& ScreenTestNow() {
    static uint64_t now = 100000;
    return now;
}

inline uint64_t ScreenTestClock() {
    return ScreenTestNow();
}

class ScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetGameClock(ScreenTestClock);
        GetMouse().ClearButtonBits(0x1F);
        GetMouse().TakeDoubleClick(0x1F);
        GetMouse().TakeWheelClicks();
        GetMouse().SetCursorSequence(nullptr, false, false, false);
        GetMouse().OnMove(10, 10);
        GetKeyboard().Reset(true);
        m_Screen = new CScreenWindow(&m_Frame, GetUiTestFont());
    }
    void TearDown() override {
        delete m_Screen;
        m_Screen = nullptr;
        for (int key : {kScanLeftShift, kScanRightShift, kScanLeftCtrl, kScanRightCtrl, kScanLeftAlt})
            GetKeyboard().OnKeyUp(key);
        GetMouse().ClearButtonBits(0x1F);
        SetGameClock(nullptr);
        UiTest::TearDown();
    }

    // A window of type T built with the screen as its parent and added at its rect without placement.
    template <typename T> T* AddToScreen(int x, int y, int w, int h) {
        T* window = new T(m_Screen);
        window->SetPositionAndSize(x, y, w, h);
        m_Screen->AddChild(window, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
        return window;
    }
    // One game step of the given length.
    void Step(int milliseconds = 16) {
        ScreenTestNow() += static_cast<uint64_t>(milliseconds);
        m_Screen->Update(static_cast<float>(milliseconds) / 1000.0f);
    }
    void MoveMouse(int x, int y) { GetMouse().OnMove(x, y); }
    void Hold(int button = 0) { GetMouse().SetButtonBits(1 << button); }
    void Lift(int button = 0) { GetMouse().ClearButtonBits(1 << button); }
    // Move, press, release, each seen by its own step.
    void Click(int x, int y, int button = 0) {
        MoveMouse(x, y);
        Step();
        Hold(button);
        Step();
        Lift(button);
        Step();
    }
    // Press at one point, move to the other, release there.
    void Drag(int x0, int y0, int x1, int y1) {
        MoveMouse(x0, y0);
        Step();
        Hold(0);
        Step();
        MoveMouse(x1, y1);
        Step();
        Lift(0);
        Step();
    }
    void Type(int key) {
        GetKeyboard().PutTypedChar(key);
        Step();
    }
    void DrawScreen() { m_Screen->DrawScreen(); }

    CScreenWindow* m_Screen = nullptr;
};
