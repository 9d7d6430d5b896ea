// Reports are posted to the game window and handled by a window-message hook, so the several-mice layer sees
// them in the order of the window's other messages. A posted report stays in the queue until the next read;
// the pump handles every posted message before it returns.
#include "engine/app/MiceWin32.h"

#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/Mouse.h"
#include "engine/platform/sdl/EvdevMice.h"
#include "engine/platform/sdl/SdlGameWindow.h"

#include <algorithm>

namespace {

// The instance that the hook and the poller reach; the constructor sets it, and the destructor
// clears it only while it still names that instance.
CMiceWin32* g_Mice = nullptr;

// Each row pairs a report's down and up flags for one button with that button's bit in
// CMeleeMouse.
const struct {
    uint16_t down;
    uint16_t up;
    int bit;
} kButtons[] = {{RI_MOUSE_LEFT_BUTTON_DOWN, RI_MOUSE_LEFT_BUTTON_UP, CMeleeMouse::kLeft},
                {RI_MOUSE_RIGHT_BUTTON_DOWN, RI_MOUSE_RIGHT_BUTTON_UP, CMeleeMouse::kRight},
                {RI_MOUSE_MIDDLE_BUTTON_DOWN, RI_MOUSE_MIDDLE_BUTTON_UP, CMeleeMouse::kMiddle},
                {RI_MOUSE_BUTTON_4_DOWN, RI_MOUSE_BUTTON_4_UP, CMeleeMouse::kFourth},
                {RI_MOUSE_BUTTON_5_DOWN, RI_MOUSE_BUTTON_5_UP, CMeleeMouse::kFifth}};

// Does nothing until an instance exists, and again after it is destroyed.
void PostWaitingMouseInput() {
    if (g_Mice)
        g_Mice->PostWaitingInput();
}

} // namespace

CMouseRawInputWin32::CMouseRawInputWin32(uintptr_t device, const CJString& name)
    : m_Device(device), m_Name(name), m_X(GetMouse().GetX()), m_Y(GetMouse().GetY()) {}

// For example, with pressed bits 0b101 and n 2 it returns true and leaves 0b001; a second call for
// 2 then returns false.
bool CMouseRawInputWin32::TakePressed(int n) {
    bool pressed = (m_Pressed >> n) & 1;
    m_Pressed &= ~(1 << n);
    return pressed;
}

int CMouseRawInputWin32::TakeWheelClicks() {
    int clicks = m_WheelClicks;
    m_WheelClicks = 0;
    return clicks;
}

void CMouseRawInputWin32::ApplyInput(const PlatformRawMouseInput& input) {
    const int right = GetGameWidth() - 1;
    const int bottom = GetGameHeight() - 1;
    if (input.absolute) {
        // Absolute positions span the device's whole range: they are scaled to the picture.
        m_X = static_cast<int>(static_cast<int64_t>(std::clamp(input.x, 0, 65535)) * right / 65535);
        m_Y = static_cast<int>(static_cast<int64_t>(std::clamp(input.y, 0, 65535)) * bottom / 65535);
    } else {
        // Relative motion adds to the last position and stops at the picture's edges.
        m_X = std::clamp(m_X + input.x, 0, right);
        m_Y = std::clamp(m_Y + input.y, 0, bottom);
    }
    // A report carrying both a button's down and up flags leaves the button up but still counts
    // the press in the pressed bits.
    for (const auto& button : kButtons) {
        if (input.buttonFlags & button.down) {
            m_Buttons |= button.bit;
            m_Pressed |= button.bit;
        }
        if (input.buttonFlags & button.up)
            m_Buttons &= ~button.bit;
    }
    if (input.buttonFlags & RI_MOUSE_WHEEL) {
        // Integer division truncates toward zero: a delta of 60 adds no click yet still sets the
        // forward bit, and -240 adds -2.
        m_WheelClicks += input.wheelDelta / 120;
        if (input.wheelDelta > 0)
            m_Pressed |= kWheelForward;
        else if (input.wheelDelta < 0)
            m_Pressed |= kWheelBack;
    }
}

CMiceWin32& GetMiceWin32() {
    static CMiceWin32 s_Mice;
    return s_Mice;
}

bool HasMiceWin32() {
    return g_Mice != nullptr;
}

// Open's result is the count of mice it opened; with none the devices are dropped, so
// PostWaitingInput posts nothing, yet the hook and poller are still installed.
CMiceWin32::CMiceWin32(const char* deviceFolder) : m_Devices(std::make_unique<CEvdevMice>()) {
    m_MiceFoundAtStart = m_Devices->Open(deviceFolder);
    m_RawInputAvailable = m_MiceFoundAtStart > 0;
    if (!m_RawInputAvailable)
        m_Devices.reset();
    g_Mice = this;
    AddWindowMessageHook(OnWindowMessage);
    SetRawInputPoller(PostWaitingMouseInput);
}

CMiceWin32::~CMiceWin32() {
    // The records are deleted before the hook goes, since each belongs to this list.
    RemoveAll();
    RemoveWindowMessageHook(OnWindowMessage);
    SetRawInputPoller(nullptr);
    if (g_Mice == this)
        g_Mice = nullptr;
}

CMeleeMouse* CMiceWin32::GetAt(int index) {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_Mice[static_cast<size_t>(index)];
}

// Deleting from the end lets each RemoveAt take the last element.
void CMiceWin32::RemoveAll() {
    while (!m_Mice.IsEmpty()) {
        delete m_Mice[m_Mice.GetCount() - 1];
        m_Mice.RemoveAt(m_Mice.GetCount() - 1);
    }
}

// A known handle wins; otherwise a test's naming function is used before the devices' own names,
// and with neither the name stays empty and a new record is made.
CMouseRawInputWin32* CMiceWin32::FindOrAddMouse(uintptr_t device) {
    for (CMouseRawInputWin32* mouse : m_Mice) {
        if (mouse->m_Device == device)
            return mouse;
    }
    CJString name;
    if (m_DeviceName)
        name = m_DeviceName(device);
    else if (m_Devices)
        name = CJString(m_Devices->GetDeviceName(device).c_str());
    // A device without a name cannot be recognised after a reconnection.
    if (!name.IsEmpty()) {
        for (CMouseRawInputWin32* mouse : m_Mice) {
            if (mouse->m_Name.Compare(name) == 0) {
                // A matching name takes the new handle, so the reconnected mouse keeps its
                // position and buttons.
                mouse->m_Device = device;
                return mouse;
            }
        }
    }
    auto* mouse = new CMouseRawInputWin32(device, name);
    m_Mice.Append(mouse);
    return mouse;
}

void CMiceWin32::HandleRawInput(const PlatformRawMouseInput& input) {
    FindOrAddMouse(input.device)->ApplyInput(input);
}

void CMiceWin32::PostWaitingInput() {
    // The previous batch's reports are dropped here; without devices the method stops after this.
    m_Posted.clear();
    if (!m_Devices)
        return;
    m_Devices->Poll([this](const PlatformRawMouseInput& input) { m_Posted.push_back(input); });
    // Each message's lParam is the address of its report in m_Posted, which OnWindowMessage reads
    // back.
    for (const PlatformRawMouseInput& input : m_Posted)
        CSdlGameWindow::Get().PostMessage(PlatformWindowMessage{WM_INPUT, 0, reinterpret_cast<intptr_t>(&input)});
}

// Static so it can serve as a hook; it reaches the instance through g_Mice and ignores WM_INPUT
// with a zero lParam.
void CMiceWin32::OnWindowMessage(uint32_t message, uintptr_t, intptr_t lParam, CWindowMessageResult&) {
    // The message is never marked handled: the window's own handling follows.
    if (message == WM_INPUT && lParam != 0 && g_Mice)
        g_Mice->HandleRawInput(*reinterpret_cast<const PlatformRawMouseInput*>(lParam));
}
