// The keyboard state that the game, the window toolkit and the editors poll: a down bit and a pressed bit per
// key number (PC set-1 scan code with the extended-key bit), a small ring of typed characters and navigation
// codes, and hooks that may take characters and key presses before anyone polls them. Only the message pump
// feeds it.
#pragma once

#include "engine/object/JString.h"

#include <cstdint>
#include <vector>

class CKeyboard {
public:
    static constexpr int kKeyCount = 512;
    static constexpr int kRingSize = 10;

    // A hook returns true when it took the character or key.
    using Hook = bool (*)(void* userData, int value);

    bool IsKeyDown(int key) const;
    bool WasKeyPressed(int key);
    int GetPressedKey();
    int GetNextPressedKey();
    int GetNextPressedKeyExcept(int key);

    // Each pumps the window's messages first unless noPump is set.
    void ClearPressed(bool noPump = false);
    void ReleaseAll(bool noPump = false);
    void ClearTypedChars(bool noPump = false);
    void Reset(bool noPump = false);

    int GetTypedChar();
    void PutTypedChar(int code);
    void OnKeyDown(int key);
    void OnKeyUp(int key);

    void AddCharHook(Hook hook, void* userData);
    void AddKeyDownHook(Hook hook, void* userData);
    void AddKeyUpHook(Hook hook, void* userData);
    void RemoveHooks(void* userData);

    int GetUnreadCount() const { return m_Unread; }

private:
    static constexpr uint32_t kDownBit = 1;
    static constexpr uint32_t kPressedBit = 2;
    struct CHookEntry {
        Hook hook;
        void* userData;
    };
    static bool AskHooks(const std::vector<CHookEntry>& hooks, int value);

    uint32_t m_Keys[kKeyCount] = {};
    unsigned char m_Ring[kRingSize] = {};
    int m_Unread = 0;
    int m_Write = 0;
    int m_Read = 0;
    std::vector<CHookEntry> m_CharHooks;
    std::vector<CHookEntry> m_KeyDownHooks;
    std::vector<CHookEntry> m_KeyUpHooks;
};

CKeyboard& GetKeyboard();

// The key's name as the desktop gives it, else the localised "No Key Mapping".
CJString GetKeyName(int key);
// The desktop's key repeat delay and interval in seconds (Windows' defaults: delay setting 1, speed 31).
float GetKeyboardRepeatDelay();
float GetKeyboardRepeatInterval();
