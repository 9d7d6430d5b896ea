// Binding matching, capture and storage of a player's controls. Times are the game's millisecond ticks, compared
// by unsigned arithmetic like every tick count of the engine.
#include "game/play/PlayerController.h"

#include "engine/app/GameBase.h"
#include "engine/app/Joystick.h"
#include "engine/app/Keyboard.h"
#include "engine/app/MiceWin32.h"
#include "engine/app/Mouse.h"
#include "engine/app/SoundList.h"
#include "engine/files/Settings.h"

#include <algorithm>
#include <cstdio>

namespace {

// Milliseconds between the timed checks of whether the joystick at this controller's id has
// changed its name.
constexpr uint32_t kJoystickCheckInterval = 2000;
// Key codes that can be bound run from 1 to 511; 0 means no key.
constexpr int kKeyLimit = 512;
// Joystick bits outside this mask are dropped during capture, so capture never binds them.
constexpr uint32_t kCaptureJoystickBits = 0x0FFFFFFFu;

// Milliseconds on the 64-bit clock, so that lockout and repeat times do not wrap after 49 days.
uint64_t Now() {
    return GetMilliseconds();
}

bool IsKeyInRange(int key) {
    return key > 0 && key < kKeyLimit;
}

void PlayErrorSound() {
    GetSoundList().PlayByName("Player Error.wav");
}

// Whether any key is held or has a press waiting.
bool IsAnyKeyActive() {
    CKeyboard& keyboard = GetKeyboard();
    for (int key = 1; key < kKeyLimit; ++key) {
        if (keyboard.IsKeyDown(key))
            return true;
    }
    return false;
}

// Controllers capturing a binding. While one captures, no controller matches: the keys pressed belong to the
// capture, and matching would take their pressed flags before the capture sees them.
int g_CapturingControllers = 0;

const char* SettingsFile() {
    return GetSettingsLocation().GetFileName();
}

const char* SettingsSection() {
    return GetSettingsLocation().GetSection();
}

} // namespace

CBitSet::CBitSet(int bitCount) {
    Resize(bitCount);
}

// One 32-bit word per 32 bits, rounded up: 33 bits need (33 + 31) / 32 = 2 words, and every bit
// starts clear.
void CBitSet::Resize(int bitCount) {
    m_BitCount = bitCount;
    m_Words.assign(static_cast<size_t>((bitCount + 31) / 32), 0);
}

// Bits outside the size read as clear, and Set and Clear ignore them: bit 37 is bit 5 of word 1.
bool CBitSet::IsSet(int bit) const {
    if (bit < 0 || bit >= m_BitCount)
        return false;
    return (m_Words[static_cast<size_t>(bit / 32)] >> (bit % 32)) & 1u;
}

void CBitSet::Set(int bit) {
    if (bit >= 0 && bit < m_BitCount)
        m_Words[static_cast<size_t>(bit / 32)] |= 1u << (bit % 32);
}

void CBitSet::Clear(int bit) {
    if (bit >= 0 && bit < m_BitCount)
        m_Words[static_cast<size_t>(bit / 32)] &= ~(1u << (bit % 32));
}

// The changed flag is raised only when a word that held bits is cleared, so clearing an empty set
// reports no change.
void CBitSet::ClearAll() {
    for (uint32_t& word : m_Words) {
        if (word) {
            word = 0;
            m_Changed = true;
        }
    }
}

// The changed flag is raised when the words differ and never lowered here.
void CBitSet::CopyFrom(const CBitSet& other) {
    if (m_Words != other.m_Words)
        m_Changed = true;
    m_Words = other.m_Words;
    m_BitCount = other.m_BitCount;
}

// The stored joystick id is one higher than the id, so a stored 0 means no joystick (-1); the
// default is offset the same way before reading.
CPlayerController::CPlayerController(bool persist, int playerIndex, int defaultJoystickId, int actionCount)
    : m_ActionBits(actionCount), m_RawBits(actionCount), m_Bindings(static_cast<size_t>(actionCount)),
      m_PreviousRawBits(actionCount), m_Persist(persist), m_PlayerIndex(playerIndex) {
    m_Now = Now();
    const int stored =
        ReadIniInt(SettingsFile(), SettingsSection(), GetJoystickIdKey().GetText(), defaultJoystickId + 1);
    SetJoystick(stored - 1);
    // Only the first player's persistent controller uses the mouse unless SetMouseDevice enables
    // it.
    m_MouseEnabled = playerIndex == 0 && persist;
    // Key codes that capture refuses with the error sound.
    m_ReservedKeys = {1, 59, 68};
    // The pending flag makes the first Update check the joystick name at once; later checks come
    // every 2000 ms.
    m_NextJoystickCheck = m_Now + kJoystickCheckInterval;
    m_JoystickCheckPending = true;
}

// A controller destroyed mid-capture gives back its count, so the others match input again.
CPlayerController::~CPlayerController() {
    if (m_Capturing)
        --g_CapturingControllers;
}

// The first player gets "Controller ID Number", the second "Player 2 Controller ID Number".
CJString CPlayerController::GetJoystickIdKey() const {
    CJString key;
    if (m_PlayerIndex != 0)
        key.Format("Player %d ", m_PlayerIndex + 1);
    key += "Controller ID Number";
    return key;
}

// For the second player with joystick "Pad" this gives "Player 2Pad Control Configuration"; the
// first player's name has no prefix.
CJString CPlayerController::GetBindingsSection(const CJString& joystickName) const {
    CJString section;
    if (m_PlayerIndex != 0)
        section.Format("Player %d", m_PlayerIndex + 1);
    section += joystickName;
    section += " Control Configuration";
    return section;
}

// The index must be below the action count given to the constructor; the vector is indexed without
// a check.
void CPlayerController::DefineAction(int index, const char* group, const char* name, int kind, int repeatInterval,
                                     int lockout, int spare) {
    CControlBinding& binding = m_Bindings[static_cast<size_t>(index)];
    binding.m_Group = group;
    binding.m_Name = name;
    binding.m_Kind = kind;
    binding.m_RepeatInterval = repeatInterval;
    binding.m_Lockout = lockout;
    binding.m_Spare = spare;
}

// Gives the input to one action only: any other action with the same key and modifier pair loses
// both, and any with exactly the same joystick or mouse set loses that set. Partly overlapping
// sets stay and are handled by the conflict masks.
void CPlayerController::Assign(int index, int key, int modifier, uint32_t joystickButtons, uint32_t mouseButtons) {
    for (size_t j = 0; j < m_Bindings.size(); ++j) {
        if (static_cast<int>(j) == index)
            continue;
        CControlBinding& other = m_Bindings[j];
        if (other.m_Key == key && other.m_Modifier == modifier) {
            other.m_Key = 0;
            other.m_Modifier = 0;
        }
        if (other.m_JoystickButtons == joystickButtons)
            other.m_JoystickButtons = 0;
        if (other.m_MouseButtons == mouseButtons)
            other.m_MouseButtons = 0;
    }
    CControlBinding& binding = m_Bindings[static_cast<size_t>(index)];
    binding.m_Key = key;
    binding.m_Modifier = modifier;
    binding.m_JoystickButtons = joystickButtons;
    binding.m_MouseButtons = mouseButtons;
    ComputeConflicts();
}

// For each press or repeat action, collects the buttons of other actions that share one of its
// buttons, minus its own: Shoot on 1 with another action on 1|2 gets mask 2, so Update ignores
// Shoot while button 2 is also down. A shared key records the last such action's modifier, and the
// key is ignored while that modifier is down.
void CPlayerController::ComputeConflicts() {
    for (CControlBinding& a : m_Bindings) {
        a.m_JoystickConflictMask = 0;
        a.m_MouseConflictMask = 0;
        a.m_ConflictingModifier = 0;
        if (a.m_Kind == CControlBinding::kHold)
            continue;
        for (const CControlBinding& b : m_Bindings) {
            if (&a == &b)
                continue;
            if (a.m_JoystickButtons & b.m_JoystickButtons)
                a.m_JoystickConflictMask |= b.m_JoystickButtons & ~a.m_JoystickButtons;
            if (a.m_MouseButtons & b.m_MouseButtons)
                a.m_MouseConflictMask |= b.m_MouseButtons & ~a.m_MouseButtons;
            if (a.m_Key == b.m_Key)
                a.m_ConflictingModifier = b.m_Modifier;
        }
    }
}

void CPlayerController::SnapshotDefaults() {
    m_DefaultsSnapshot = m_Bindings;
}

// A snapshot of another size is ignored; conflicts are recomputed either way.
void CPlayerController::RestoreDefaults() {
    if (m_DefaultsSnapshot.size() == m_Bindings.size())
        m_Bindings = m_DefaultsSnapshot;
    ComputeConflicts();
}

void CPlayerController::SnapshotForCancel() {
    m_CancelSnapshot = m_Bindings;
}

void CPlayerController::RestoreForCancel() {
    if (m_CancelSnapshot.size() == m_Bindings.size())
        m_Bindings = m_CancelSnapshot;
    ComputeConflicts();
}

// Compares against the cancel snapshot; with none of matching size it reports no change.
bool CPlayerController::HasChanged() const {
    if (m_CancelSnapshot.size() != m_Bindings.size())
        return false;
    for (size_t i = 0; i < m_Bindings.size(); ++i) {
        if (!m_Bindings[i].HasSameInput(m_CancelSnapshot[i]))
            return true;
    }
    return false;
}

// Each action is written under "Group Name" as key, modifier, joystick and mouse in decimal; masks
// go out as signed ints and Load casts them back, so a set high bit survives the trip.
void CPlayerController::Save(const char* section) {
    if (!m_Persist)
        return;
    const CJString sectionName = section ? CJString(section) : GetBindingsSection(m_JoystickName);
    const CJString portableSection = sectionName.ToPortableText();
    for (const CControlBinding& binding : m_Bindings) {
        CJString key = binding.m_Group;
        key += " ";
        key += binding.m_Name;
        CJString value;
        value.Format("%d,%d,%d,%d", binding.m_Key, binding.m_Modifier, static_cast<int>(binding.m_JoystickButtons),
                     static_cast<int>(binding.m_MouseButtons));
        WriteIniString(SettingsFile(), portableSection.GetText(), key.ToPortableText().GetText(), value.GetText());
    }
}

// The joystick name is refreshed first so the default section follows the current device; the
// cancel snapshot at the end makes HasChanged compare against what was loaded.
void CPlayerController::Load(const char* section) {
    if (!m_Persist)
        return;
    m_JoystickName = m_Joystick ? m_Joystick->GetName() : CJString("NO JOYSTICK");
    const CJString sectionName = section ? CJString(section) : GetBindingsSection(m_JoystickName);
    const CJString portableSection = sectionName.ToPortableText();
    for (CControlBinding& binding : m_Bindings) {
        CJString key = binding.m_Group;
        key += " ";
        key += binding.m_Name;
        // An absent key reads as an empty value and the binding is skipped.
        char value[513] = {};
        ReadIniString(SettingsFile(), portableSection.GetText(), key.ToPortableText().GetText(), value, sizeof value);
        if (value[0] == 0)
            continue;
        // A value that does not hold four numbers leaves the binding as it was.
        int keyCode = 0, modifier = 0, joystick = 0, mouse = 0;
        if (std::sscanf(value, "%d,%d,%d,%d", &keyCode, &modifier, &joystick, &mouse) != 4)
            continue;
        // Nor does a key or modifier that no key code can be (0 is no key).
        if (keyCode < 0 || keyCode >= kKeyLimit || modifier < 0 || modifier >= kKeyLimit)
            continue;
        binding.m_Key = keyCode;
        binding.m_Modifier = modifier;
        binding.m_JoystickButtons = static_cast<uint32_t>(joystick);
        binding.m_MouseButtons = static_cast<uint32_t>(mouse);
    }
    ComputeConflicts();
    SnapshotForCancel();
}

// Any previous joystick is dropped first; a negative or absent id leaves none, stored as 0. An
// empty name counts as "NO JOYSTICK", and the id is written to the settings on every call.
void CPlayerController::SetJoystick(int joystickId) {
    m_Joystick.reset();
    m_JoystickId = -1;
    if (joystickId >= 0 && IsJoystickPresent(static_cast<unsigned>(joystickId))) {
        m_Joystick = std::make_unique<CJoystick>(static_cast<unsigned>(joystickId));
        m_JoystickId = joystickId;
    }
    m_JoystickName = m_Joystick ? m_Joystick->GetName() : CJString("NO JOYSTICK");
    if (m_JoystickName.IsEmpty())
        m_JoystickName = "NO JOYSTICK";
    WriteIniInt(SettingsFile(), SettingsSection(), GetJoystickIdKey().GetText(), m_JoystickId + 1);
}

// Reopens the device at the id; when another name now answers, the bindings are saved under the
// old name's section and loaded from the new one's.
void CPlayerController::CheckJoystickName() {
    m_NextJoystickCheck = m_Now + kJoystickCheckInterval;
    m_JoystickCheckPending = false;
    if (!m_Joystick)
        return;
    m_Joystick->Open(static_cast<unsigned>(m_JoystickId));
    CJString name = m_Joystick->GetName();
    if (name.IsEmpty())
        name = "NO JOYSTICK";
    if (name.Compare(m_JoystickName) != 0) {
        Save(nullptr);
        m_JoystickName = name;
        Load(nullptr);
    }
}

// Uses the time of the last Update, so it checks no earlier than that Update's clock allows.
void CPlayerController::CheckJoystickNameTimed() {
    if (m_Now >= m_NextJoystickCheck)
        CheckJoystickName();
}

// Enables the mouse even for a controller the constructor left without it.
void CPlayerController::SetMouseDevice(int index) {
    m_MouseDevice = index;
    m_MouseEnabled = true;
}

float CPlayerController::GetJoystickX() const {
    return m_Joystick ? m_Joystick->GetX() : 0.0f;
}

int CPlayerController::GetJoystickId() const {
    return m_Joystick ? m_JoystickId : -1;
}

bool CPlayerController::IsKeyReserved(int key) const {
    for (int reserved : m_ReservedKeys) {
        if (reserved == key)
            return true;
    }
    return false;
}

bool CPlayerController::IsMouseBitReserved(uint32_t bit) const {
    for (uint32_t reserved : m_ReservedMouseBits) {
        if (reserved == bit)
            return true;
    }
    return false;
}

// A negative device reads the system mouse, otherwise the mouse of that index when present. Only
// the five low buttons are kept; a wheel turn, taken only when asked, adds the wheel bit for this
// one read and consumes the clicks.
uint32_t CPlayerController::ReadMouseBits(bool takeWheel) {
    uint32_t bits = 0;
    int wheel = 0;
    if (m_MouseDevice < 0) {
        bits = static_cast<uint32_t>(GetMouse().GetButtons()) & 31u;
        if (takeWheel)
            wheel = GetMouse().TakeWheelClicks();
    } else if (HasMiceWin32() && m_MouseDevice < GetMiceWin32().GetCount()) {
        CMeleeMouse* mouse = GetMiceWin32().GetAt(m_MouseDevice);
        if (mouse != nullptr) {
            bits = static_cast<uint32_t>(mouse->GetButtons()) & 31u;
            if (takeWheel)
                wheel = mouse->TakeWheelClicks();
        }
    }
    if (wheel < 0)
        bits |= kWheelDown;
    else if (wheel > 0)
        bits |= kWheelUp;
    return bits;
}

// The time is updated before the capture check so lockouts and repeats stay current; while any
// controller captures, no action bits change.
void CPlayerController::Update(bool ignoreMouse) {
    m_Now = Now();
    if (g_CapturingControllers > 0)
        return;
    if (m_JoystickCheckPending)
        CheckJoystickName();
    CBitSet scratch(static_cast<int>(m_Bindings.size()));
    const uint32_t joystick = m_Joystick ? m_Joystick->Poll() : 0;
    const uint32_t mouse = m_MouseEnabled && !ignoreMouse ? ReadMouseBits(true) : 0;
    CKeyboard& keyboard = GetKeyboard();
    for (size_t i = 0; i < m_Bindings.size(); ++i) {
        const CControlBinding& binding = m_Bindings[i];
        bool active = false;
        // A key needs a press event this frame, its modifier held and the conflicting modifier up;
        // joystick and mouse need every bound button down and no conflict button.
        if (IsKeyInRange(binding.m_Key) &&
            (binding.m_ConflictingModifier == 0 || !keyboard.IsKeyDown(binding.m_ConflictingModifier)) &&
            keyboard.WasKeyPressed(binding.m_Key) &&
            (binding.m_Modifier == 0 || keyboard.IsKeyDown(binding.m_Modifier)))
            active = true;
        if (binding.m_JoystickButtons != 0 && (joystick & binding.m_JoystickButtons) == binding.m_JoystickButtons &&
            (joystick & binding.m_JoystickConflictMask) == 0)
            active = true;
        if (binding.m_MouseButtons != 0 && (mouse & binding.m_MouseButtons) == binding.m_MouseButtons &&
            (mouse & binding.m_MouseConflictMask) == 0)
            active = true;
        if (active)
            scratch.Set(static_cast<int>(i));
    }
    // Pressed flags are cleared only after every binding was read, so all actions sharing a key
    // see its press in the same frame.
    keyboard.ClearPressed(true);

    // The previous raw bits are copied before being overwritten, since the edge tests below need
    // last frame's values.
    const CBitSet previous = m_PreviousRawBits;
    m_RawBits.CopyFrom(scratch);
    m_ActionBits.CopyFrom(m_RawBits);
    m_PreviousRawBits.CopyFrom(m_RawBits);
    // Released actions reset their repeat. A new press fires unless its lockout is still running
    // (hold actions ignore lockout) and starts both timers; a held press fires no more; a held
    // repeat with interval 250 pressed at 1000 fires again on the first Update after 1250, then
    // 250 ms after that; a held hold action stays set.
    for (size_t i = 0; i < m_Bindings.size(); ++i) {
        CControlBinding& binding = m_Bindings[i];
        const int bit = static_cast<int>(i);
        if (!m_RawBits.IsSet(bit)) {
            binding.m_NextRepeat = 0;
        } else if (!previous.IsSet(bit)) {
            if (binding.m_LockoutEnd < m_Now || binding.m_Kind == CControlBinding::kHold) {
                binding.m_NextRepeat = m_Now + static_cast<uint64_t>(std::max(0, binding.m_RepeatInterval));
                binding.m_LockoutEnd = m_Now + static_cast<uint64_t>(std::max(0, binding.m_Lockout));
            } else {
                m_ActionBits.Clear(bit);
            }
        } else if (binding.m_Kind == CControlBinding::kPress) {
            m_ActionBits.Clear(bit);
        } else if (binding.m_Kind == CControlBinding::kRepeat) {
            if (binding.m_NextRepeat != 0 && m_Now > binding.m_NextRepeat)
                binding.m_NextRepeat = m_Now + static_cast<uint64_t>(std::max(0, binding.m_RepeatInterval));
            else
                m_ActionBits.Clear(bit);
        }
    }
}

// Called each frame until it answers true; false means still waiting. The first call counts the
// capture globally, saves the binding for restoring and empties its input.
bool CPlayerController::CaptureStep(int index, bool* cancelled) {
    if (cancelled)
        *cancelled = false;
    CControlBinding& binding = m_Bindings[static_cast<size_t>(index)];
    CKeyboard& keyboard = GetKeyboard();
    if (!m_Capturing) {
        m_Capturing = true;
        ++g_CapturingControllers;
        m_CaptureSaved = binding;
        keyboard.ClearPressed(false);
        binding.ClearInput();
    }
    // The key already taken is passed as the one to skip, so it cannot be taken again as the
    // second key.
    const int key = keyboard.GetNextPressedKeyExcept(binding.m_Key);
    const uint32_t joystick = m_Joystick ? (m_Joystick->Poll() & kCaptureJoystickBits) : 0;
    uint32_t mouse = 0;
    if (m_MouseEnabled) {
        mouse = ReadMouseBits(false) & 31u;
        if (IsMouseBitReserved(1))
            mouse &= ~1u;
        if (IsMouseBitReserved(2))
            mouse &= ~2u;
        // The wheel is read only from the system mouse and may bind only a press action;
        // otherwise, or when that wheel bit is reserved, the error sound plays.
        const int wheel = m_MouseDevice < 0 ? GetMouse().TakeWheelClicks() : 0;
        if (wheel != 0) {
            const uint32_t wheelBit = wheel < 0 ? kWheelDown : kWheelUp;
            if (binding.m_Kind == CControlBinding::kPress && !IsMouseBitReserved(wheelBit))
                mouse |= wheelBit;
            else
                PlayErrorSound();
        }
    }

    // Key code 339 ends the capture with the action unbound; key code 1 below puts the saved
    // binding back and reports cancelled.
    if (key == 339) {
        binding.ClearInput();
        ComputeConflicts();
        EndCapture();
        return true;
    }
    if (key == 1) {
        binding = m_CaptureSaved;
        ComputeConflicts();
        EndCapture();
        if (cancelled)
            *cancelled = true;
        return true;
    }
    // The first key becomes the key; a second turns the first into the modifier, so K1 then K2
    // gives modifier K1 and key K2, and later keys are ignored.
    if (key != 0) {
        if (IsKeyReserved(key)) {
            PlayErrorSound();
        } else if (binding.m_Key == 0) {
            binding.m_Key = key;
        } else if (binding.m_Modifier == 0) {
            binding.m_Modifier = binding.m_Key;
            binding.m_Key = key;
        }
    }

    // While a key is down or none was taken, buttons collect while held and complete on the first
    // frame they are all up: joystick 1, then 1|2, then 0 binds 3. The saved key, modifier and
    // other device's buttons are kept, and Assign strips the input from other actions.
    if (IsAnyKeyActive() || binding.m_Key == 0) {
        binding.m_JoystickButtons |= joystick;
        const bool joystickComplete = binding.m_JoystickButtons != 0 && joystick == 0;
        if (!joystickComplete) {
            binding.m_MouseButtons |= mouse;
            const bool mouseComplete = binding.m_MouseButtons != 0 && (mouse & 31u) == 0;
            if (!mouseComplete)
                return false;
            const uint32_t captured = binding.m_MouseButtons;
            binding = m_CaptureSaved;
            Assign(index, m_CaptureSaved.m_Key, m_CaptureSaved.m_Modifier, m_CaptureSaved.m_JoystickButtons, captured);
        } else {
            const uint32_t captured = binding.m_JoystickButtons;
            binding = m_CaptureSaved;
            Assign(index, m_CaptureSaved.m_Key, m_CaptureSaved.m_Modifier, captured, m_CaptureSaved.m_MouseButtons);
        }
    } else {
        // A key capture completes once every key is released, keeping the saved joystick and mouse
        // buttons.
        const int capturedKey = binding.m_Key;
        const int capturedModifier = binding.m_Modifier;
        binding = m_CaptureSaved;
        Assign(index, capturedKey, capturedModifier, m_CaptureSaved.m_JoystickButtons, m_CaptureSaved.m_MouseButtons);
    }
    EndCapture();
    return true;
}

// Called when not capturing, it leaves the global count as it is.
void CPlayerController::EndCapture() {
    if (m_Capturing)
        --g_CapturingControllers;
    m_Capturing = false;
}

// Does nothing outside a capture; otherwise restores the saved binding.
void CPlayerController::CancelCapture(int index) {
    if (!m_Capturing)
        return;
    m_Bindings[static_cast<size_t>(index)] = m_CaptureSaved;
    ComputeConflicts();
    EndCapture();
}

// Parts join with ", " and mouse buttons with "+": modifier, key and mouse bits 1|2 give "Mod+Key,
// Mouse Button 1+Mouse Button 2". Joystick buttons show only with a joystick present, mouse
// buttons only with the mouse enabled.
CJString CPlayerController::DescribeBinding(int index) const {
    const CControlBinding& binding = m_Bindings[static_cast<size_t>(index)];
    CJString text;
    if (binding.m_Key != 0) {
        CJString part;
        if (binding.m_Modifier != 0) {
            part = GetKeyName(binding.m_Modifier);
            part += "+";
        }
        part += GetKeyName(binding.m_Key);
        text.AppendWithSeparator(CJString(", "), part);
    }
    if (binding.m_JoystickButtons != 0 && m_Joystick) {
        CJString part;
        m_Joystick->DescribeBits(binding.m_JoystickButtons, part);
        text.AppendWithSeparator(CJString(", "), part);
    }
    if (binding.m_MouseButtons != 0 && m_MouseEnabled) {
        CJString part;
        for (int bit = 0; bit <= 6; ++bit) {
            if (!(binding.m_MouseButtons & (1u << bit)))
                continue;
            CJString entry;
            if (bit == 5)
                entry = "Wheel Down";
            else if (bit == 6)
                entry = "Wheel Up";
            else
                entry.Format("%s %d", "Mouse Button", bit + 1);
            part.AppendWithSeparator(CJString("+"), entry);
        }
        text.AppendWithSeparator(CJString(", "), part);
    }
    return text;
}

// Falls back to the action name when no caption is set.
CJString CPlayerController::GetCaption(int index) const {
    const CControlBinding& binding = m_Bindings[static_cast<size_t>(index)];
    return binding.m_Caption.IsEmpty() ? binding.m_Name : binding.m_Caption;
}

CJString CPlayerController::GetGroup(int index) const {
    return m_Bindings[static_cast<size_t>(index)].m_Group;
}

CPlayerController* CreatePlayerController(int index) {
    // The action count 3 covers the indices 0 to 2 defined below; the default joystick id is the
    // player's index.
    auto* controller = new CPlayerController(true, index, index, 3);
    controller->DefineAction(0, "General", "Shoot", CControlBinding::kPress, 250, 0, 0);
    controller->DefineAction(1, "General", "Recall To Ship", CControlBinding::kHold, 250, 0, 0);
    controller->DefineAction(2, "General", "Timeout", CControlBinding::kPress, 250, 0, 0);
    // Only the first player has keys by default; everyone may use the joystick and the mouse.
    controller->Assign(0, index == 0 ? 57 : 0, 0, 1, 1);
    controller->Assign(1, index == 0 ? 336 : 0, 0, 2, 2);
    controller->Assign(2, index == 0 ? 69 : 0, 0, 256, 4);
    // The defaults are snapshotted before Load, so RestoreDefaults returns to these bindings and
    // not to the stored ones.
    controller->SnapshotDefaults();
    controller->Load(nullptr);
    return controller;
}
