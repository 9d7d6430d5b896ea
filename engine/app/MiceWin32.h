// Several mice read separately: every physical mouse that the platform layer can read (the Linux input
// devices) gets its own record, found by device and, after a reconnection, by name. Reports arrive as the game
// window's WM_INPUT messages through a window-message hook. Where no mouse can be read separately, the list
// stays empty and the game runs with the one shared mouse.
#pragma once

#include "engine/app/MouseMelee.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"
#include "engine/platform/RawMouseInput.h"

#include <cstdint>
#include <deque>
#include <memory>

class CEvdevMice;
struct CWindowMessageResult;

class CMouseRawInputWin32 final : public CMeleeMouse {
public:
    // Starts at the shared mouse's position with no buttons and no wheel turns.
    CMouseRawInputWin32(uintptr_t device, const CJString& name);
    ~CMouseRawInputWin32() = default;

    int GetX() const override { return m_X; }
    int GetY() const override { return m_Y; }
    void SetX(int x) override { m_X = x; }
    void SetY(int y) override { m_Y = y; }
    int GetButtons() const override { return m_Buttons; }
    bool IsButtonDown(int n) const override { return (m_Buttons >> n) & 1; }
    bool TakePressed(int n) override;
    int TakeWheelClicks() override;

    // One report of this mouse: motion (absolute positions scaled to the picture), buttons and wheel.
    void ApplyInput(const PlatformRawMouseInput& input);

    uintptr_t m_Device;
    CJString m_Name;

private:
    int m_X = 0;
    int m_Y = 0;
    int m_WheelClicks = 0;
    int m_Buttons = 0;
    int m_Pressed = 0;
};

class CMiceWin32 : public CMouseMelee {
public:
    // Opens the readable mice of the folder and adds the WM_INPUT hook.
    explicit CMiceWin32(const char* deviceFolder = "/dev/input");
    ~CMiceWin32() override;
    CMiceWin32(const CMiceWin32&) = delete;
    CMiceWin32& operator=(const CMiceWin32&) = delete;

    CMeleeMouse* GetAt(int index) override;
    void RemoveAll() override;
    int GetCount() const override { return static_cast<int>(m_Mice.GetCount()); }

    bool IsRawInputAvailable() const { return m_RawInputAvailable; }
    int GetMiceFoundAtStart() const { return m_MiceFoundAtStart; }
    // The mouse of the device, made when the device is new.
    CMouseRawInputWin32* FindOrAddMouse(uintptr_t device);
    // What the WM_INPUT hook does with one report.
    void HandleRawInput(const PlatformRawMouseInput& input);
    // Reads the devices and posts each report to the game window as WM_INPUT (the message pump calls it).
    void PostWaitingInput();
    // Names reports' devices for FindOrAddMouse; the devices' own names unless a test sets its own.
    using DeviceNameFunction = CJString (*)(uintptr_t device);
    void SetDeviceNameFunction(DeviceNameFunction function) { m_DeviceName = function; }

private:
    static void OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, CWindowMessageResult& result);

    CDynamicArray<CMouseRawInputWin32*> m_Mice;
    bool m_RawInputAvailable = false;
    int m_MiceFoundAtStart = 0;
    std::unique_ptr<CEvdevMice> m_Devices;
    std::deque<PlatformRawMouseInput> m_Posted;
    DeviceNameFunction m_DeviceName = nullptr;
};

// The one instance, made on first use.
CMiceWin32& GetMiceWin32();
// Whether the instance exists (the message pump reads devices only then).
bool HasMiceWin32();
