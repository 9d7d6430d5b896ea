// Key words hold two bits: down, and pressed-since-consumed, so a tap between two polls is never lost.
#include "engine/app/Keyboard.h"

#include "engine/app/GameWindow.h"
#include "engine/files/Localization.h"
#include "engine/object/FunctionCommandRegistry.h"
#include "engine/platform/sdl/KeyTable.h"

#include <algorithm>

namespace {
CLocalizedString s_NoKeyMapping("No Key Mapping");

// The typed-code registry's hook, called with every typed character before the ring takes it.
TypedCharHookFunction g_TypedCodeHook = nullptr;

// Adapts the keyboard's int hook to the registry hook's uint32_t argument.
bool CallTypedCodeHook(void* user, int value) {
    return g_TypedCodeHook(user, static_cast<uint32_t>(value));
}

// Stores the registry's hook and puts the adapter in the keyboard's character hooks with the
// registry's user data.
void AddTypedCodeHook(TypedCharHookFunction hook, void* user) {
    g_TypedCodeHook = hook;
    GetKeyboard().AddCharHook(&CallTypedCodeHook, user);
}

// The registry hands its hook over at its first registration (or at once, when it already holds codes).
[[maybe_unused]] const bool g_TypedCodeHookOffered = (SetTypedCharHookInstaller(&AddTypedCodeHook), true);
} // namespace

// Created on first use, so the hooks above can reach it during static start-up.
CKeyboard& GetKeyboard() {
    static CKeyboard s_Keyboard;
    return s_Keyboard;
}

bool CKeyboard::IsKeyDown(int key) const {
    // Key 0 always reads as down; numbers outside 1..511 never do.
    if (key == 0)
        return true;
    if (key < 0 || key >= kKeyCount)
        return false;
    return (m_Keys[key] & kDownBit) != 0;
}

// True when the key is down now or was pressed since the last consuming call. The pressed bit is
// consumed, so a tap between polls is reported once.
bool CKeyboard::WasKeyPressed(int key) {
    if (key <= 0 || key >= kKeyCount)
        return key == 0;
    bool result = (m_Keys[key] & (kDownBit | kPressedBit)) != 0;
    m_Keys[key] &= ~kPressedBit;
    return result;
}

// Lowest-numbered key that is held or was pressed. A held key comes back on every call.
int CKeyboard::GetPressedKey() {
    for (int key = 1; key < kKeyCount; ++key) {
        if (m_Keys[key] & (kDownBit | kPressedBit)) {
            m_Keys[key] &= ~kPressedBit;
            return key;
        }
    }
    return 0;
}

// Pressed bits only, so a held key is returned once per press.
int CKeyboard::GetNextPressedKey() {
    for (int key = 1; key < kKeyCount; ++key) {
        if (m_Keys[key] & kPressedBit) {
            m_Keys[key] &= ~kPressedBit;
            return key;
        }
    }
    return 0;
}

// The excepted key's pressed bit is consumed too, so that key's press is dropped, not kept.
int CKeyboard::GetNextPressedKeyExcept(int except) {
    for (int key = 1; key < kKeyCount; ++key) {
        if (m_Keys[key] & kPressedBit) {
            m_Keys[key] &= ~kPressedBit;
            if (key != except)
                return key;
        }
    }
    return 0;
}

// Pumping first clears input already queued, which would otherwise arrive after the clear.
void CKeyboard::ClearPressed(bool noPump) {
    if (!noPump)
        PumpMessages();
    for (uint32_t& word : m_Keys)
        word &= ~kPressedBit;
}

void CKeyboard::ReleaseAll(bool noPump) {
    if (!noPump)
        PumpMessages();
    for (uint32_t& word : m_Keys)
        word &= ~kDownBit;
}

void CKeyboard::ClearTypedChars(bool noPump) {
    if (!noPump)
        PumpMessages();
    m_Unread = m_Write = m_Read = 0;
}

void CKeyboard::Reset(bool noPump) {
    ClearPressed(noPump);
    ReleaseAll(noPump);
    ClearTypedChars(noPump);
}

// 0 when empty; stored codes come back as 1 to 255.
int CKeyboard::GetTypedChar() {
    if (m_Unread == 0)
        return 0;
    int code = m_Ring[m_Read];
    m_Read = (m_Read + 1) % kRingSize;
    --m_Unread;
    return code;
}

// Code 0 is dropped, since GetTypedChar returns 0 for "none". A hook that takes the code keeps it
// out of the ring.
void CKeyboard::PutTypedChar(int code) {
    if (code == 0)
        return;
    if (AskHooks(m_CharHooks, code))
        return;
    m_Ring[m_Write] = static_cast<unsigned char>(code);
    m_Write = (m_Write + 1) % kRingSize;
    // When full, the oldest code is dropped, so at most 9 stay unread. For example, ten puts with
    // no reads leave the last nine.
    if (++m_Unread == kRingSize) {
        m_Read = (m_Read + 1) % kRingSize;
        m_Unread = kRingSize - 1;
    }
}

void CKeyboard::OnKeyDown(int key) {
    if (key <= 0 || key >= kKeyCount)
        return;
    // Hooks hear only the up-to-down change, not repeats. Their answer does not stop the key being
    // marked.
    if (!(m_Keys[key] & kDownBit))
        AskHooks(m_KeyDownHooks, key);
    m_Keys[key] |= kDownBit | kPressedBit;
}

void CKeyboard::OnKeyUp(int key) {
    if (key <= 0 || key >= kKeyCount)
        return;
    if (m_Keys[key] & kDownBit)
        AskHooks(m_KeyUpHooks, key);
    m_Keys[key] &= ~kDownBit;
}

// Hooks are asked in the order they were added; the first to return true ends the search.
bool CKeyboard::AskHooks(const std::vector<CHookEntry>& hooks, int value) {
    for (const CHookEntry& entry : hooks) {
        if (entry.hook(entry.userData, value))
            return true;
    }
    return false;
}

void CKeyboard::AddCharHook(Hook hook, void* userData) {
    m_CharHooks.push_back({hook, userData});
}

void CKeyboard::AddKeyDownHook(Hook hook, void* userData) {
    m_KeyDownHooks.push_back({hook, userData});
}

void CKeyboard::AddKeyUpHook(Hook hook, void* userData) {
    m_KeyUpHooks.push_back({hook, userData});
}

// Every hook of all three kinds added with this user data is removed.
void CKeyboard::RemoveHooks(void* userData) {
    for (auto* hooks : {&m_CharHooks, &m_KeyDownHooks, &m_KeyUpHooks}) {
        hooks->erase(std::remove_if(hooks->begin(), hooks->end(),
                                    [userData](const CHookEntry& entry) { return entry.userData == userData; }),
                     hooks->end());
    }
}

CJString GetKeyName(int key) {
    std::string name = GetKeyNumberName(key);
    if (name.empty())
        return s_NoKeyMapping;
    return CJString(name.substr(0, 255).c_str());
}

float GetKeyboardRepeatDelay() {
    // The desktop's setting is not exposed through SDL; Windows' default delay setting is 1.
    const int delay = 1;
    // Delay setting 0..3 maps to 0.25..1.0 s; setting 1 gives 1/3 × 0.75 + 0.25 = 0.5 s.
    return static_cast<float>(delay) / 3.0f * 0.75f + 0.25f;
}

float GetKeyboardRepeatInterval() {
    const int speed = 31;
    // Speed 0..31 maps to about 0.4..0.033 s; speed 31 gives about 30 repeats a second.
    return static_cast<float>(31 - speed) / 31.0f * 0.36666667f + 0.033333335f;
}
