// A player's controls: a few game actions ("Shoot", "Recall To Ship", "Timeout"), each bound to a key (with an
// optional modifier key), a set of joystick buttons and a set of mouse buttons, any of which triggers it. The
// controller matches the bindings once per step into action bits, captures new bindings from what the player
// presses, and keeps the bindings per player and per joystick in the settings file.
#pragma once

#include "engine/object/JString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CJoystick;

// A plain array of bits with a flag that tells whether a copy or a clear changed it.
class CBitSet {
public:
    explicit CBitSet(int bitCount = 0);
    void Resize(int bitCount);
    bool IsSet(int bit) const;
    void Set(int bit);
    void Clear(int bit);
    void ClearAll();
    void CopyFrom(const CBitSet& other);
    bool HasChanged() const { return m_Changed; }
    void ResetChanged() { m_Changed = false; }

private:
    std::vector<uint32_t> m_Words;
    int m_BitCount = 0;
    bool m_Changed = false;
};

// One action's binding and its matching state.
struct CControlBinding {
    enum EKind { kRepeat = 0, kPress = 1, kHold = 2 };

    int32_t m_Key = 0;
    int32_t m_Modifier = 0;
    uint32_t m_JoystickButtons = 0;
    uint32_t m_MouseButtons = 0;
    int32_t m_Kind = kPress;
    int32_t m_RepeatInterval = 0;
    int32_t m_Lockout = 0;
    uint64_t m_LockoutEnd = 0;
    int32_t m_Spare = 0;
    CJString m_Name;
    CJString m_Caption;
    CJString m_Group;
    uint64_t m_NextRepeat = 0;
    uint32_t m_JoystickConflictMask = 0;
    uint32_t m_MouseConflictMask = 0;
    int32_t m_ConflictingModifier = 0;

    bool HasSameInput(const CControlBinding& other) const {
        return m_Key == other.m_Key && m_Modifier == other.m_Modifier && m_JoystickButtons == other.m_JoystickButtons &&
               m_MouseButtons == other.m_MouseButtons;
    }
    void ClearInput() {
        m_Key = 0;
        m_Modifier = 0;
        m_JoystickButtons = 0;
        m_MouseButtons = 0;
    }
};

class CPlayerController {
public:
    // Mouse bits besides the buttons: a wheel turn towards the player (negative clicks) and away.
    static constexpr uint32_t kWheelDown = 32;
    static constexpr uint32_t kWheelUp = 64;

    CPlayerController(bool persist, int playerIndex, int defaultJoystickId, int actionCount);
    ~CPlayerController();
    CPlayerController(const CPlayerController&) = delete;
    CPlayerController& operator=(const CPlayerController&) = delete;

    void DefineAction(int index, const char* group, const char* name, int kind, int repeatInterval, int lockout,
                      int spare);
    void Assign(int index, int key, int modifier, uint32_t joystickButtons, uint32_t mouseButtons);
    void SnapshotDefaults();
    void RestoreDefaults();
    void SnapshotForCancel();
    void RestoreForCancel();
    bool HasChanged() const;
    // Settings storage; section null means this player's bindings section for the current joystick.
    void Load(const char* section = nullptr);
    void Save(const char* section = nullptr);
    void SetJoystick(int joystickId);
    void CheckJoystickName();
    void CheckJoystickNameTimed();
    void SetMouseDevice(int index);
    int GetJoystickId() const;
    // Matches the bindings against the input of this step; the mouse is ignored while a window is open.
    void Update(bool ignoreMouse);
    // One frame of capturing a new binding for the action; true when the capture ended (cancelled: Escape).
    bool CaptureStep(int index, bool* cancelled);
    // Ends a capture in progress as Escape would (the window that drove it is going away).
    void CancelCapture(int index);
    CJString DescribeBinding(int index) const;
    CJString GetCaption(int index) const;
    CJString GetGroup(int index) const;

    // Whether the action fired this step.
    bool IsActionActive(int index) const { return m_ActionBits.IsSet(index); }
    const CBitSet& GetActionBits() const { return m_ActionBits; }
    // The inputs matched this step before the press and repeat rules: an action's bit stays set while held.
    const CBitSet& GetRawBits() const { return m_RawBits; }
    bool HasJoystick() const { return m_Joystick != nullptr; }
    // The stick's x after its dead zone, -1 to 1; 0 without a joystick.
    float GetJoystickX() const;
    int GetActionCount() const { return static_cast<int>(m_Bindings.size()); }
    const CControlBinding& GetBinding(int index) const { return m_Bindings[static_cast<size_t>(index)]; }
    int GetPlayerIndex() const { return m_PlayerIndex; }
    bool IsMouseEnabled() const { return m_MouseEnabled; }
    int GetMouseDevice() const { return m_MouseDevice; }
    bool IsCapturing() const { return m_Capturing; }
    const CJString& GetJoystickName() const { return m_JoystickName; }
    std::vector<int>& GetReservedKeys() { return m_ReservedKeys; }
    std::vector<uint32_t>& GetReservedMouseBits() { return m_ReservedMouseBits; }

    // The section that holds this player's bindings for a joystick name ("NO JOYSTICK" without one).
    CJString GetBindingsSection(const CJString& joystickName) const;
    // The settings key of the joystick choice: "Controller ID Number", prefixed "Player %d " after player 1.
    CJString GetJoystickIdKey() const;

private:
    void ComputeConflicts();
    void EndCapture();
    bool IsKeyReserved(int key) const;
    bool IsMouseBitReserved(uint32_t bit) const;
    uint32_t ReadMouseBits(bool takeWheel);

    CBitSet m_ActionBits;
    CBitSet m_RawBits;
    std::vector<int> m_ReservedKeys;
    std::vector<uint32_t> m_ReservedMouseBits;
    std::vector<CControlBinding> m_Bindings;
    std::vector<CControlBinding> m_DefaultsSnapshot;
    std::vector<CControlBinding> m_CancelSnapshot;
    bool m_MouseEnabled = false;
    int m_MouseDevice = -1;
    uint64_t m_Now = 0;
    CBitSet m_PreviousRawBits;
    std::unique_ptr<CJoystick> m_Joystick;
    int m_JoystickId = -1;
    CJString m_JoystickName;
    uint64_t m_NextJoystickCheck = 0;
    bool m_Persist = false;
    int m_PlayerIndex = 0;
    bool m_JoystickCheckPending = false;
    bool m_Capturing = false;
    CControlBinding m_CaptureSaved;
    [[maybe_unused]] uint32_t m_CaptureKeyboardDone = 0;
};

// The game's controller of player 0 to 2: "Shoot" (press), "Recall To Ship" (hold) and "Timeout" (press) in
// the group "General", the default bindings (keys for the first player only), then the saved bindings.
CPlayerController* CreatePlayerController(int index);
