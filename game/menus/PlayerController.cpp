// Binding matching, capture and storage of a player's controls.
#include "game/menus/PlayerController.h"

#include "engine/app/Joystick.h"

// Sizes the set through Resize, so every bit starts clear and m_Changed is left as it was.
CBitSet::CBitSet(int bitCount) {
    Resize(bitCount);
}

void CBitSet::Resize(int bitCount) {
    m_BitCount = bitCount;
    // Rounds up to whole 32-bit words: 33 bits give (33 + 31) / 32 = 2 words, and 0 bits give
    // none. assign also zeroes every word that was already there, without raising m_Changed.
    m_Words.assign(static_cast<size_t>((bitCount + 31) / 32), 0);
}

bool CBitSet::IsSet(int bit) const {
    // A bit outside 0 to count - 1, negative ones included, reads as clear instead of indexing
    // past the words.
    if (bit < 0 || bit >= m_BitCount)
        return false;
    // Bit 37, for example, is bit 37 % 32 = 5 of word 37 / 32 = 1.
    return (m_Words[static_cast<size_t>(bit / 32)] >> (bit % 32)) & 1u;
}

void CBitSet::Set(int bit) {
    // Writes outside the range are dropped silently; neither Set nor Clear raises m_Changed.
    if (bit >= 0 && bit < m_BitCount)
        m_Words[static_cast<size_t>(bit / 32)] |= 1u << (bit % 32);
}

void CBitSet::Clear(int bit) {
    if (bit >= 0 && bit < m_BitCount)
        m_Words[static_cast<size_t>(bit / 32)] &= ~(1u << (bit % 32));
}

void CBitSet::ClearAll() {
    // m_Changed goes up only when some word actually held a bit, so clearing an empty set reports
    // no change.
    for (uint32_t& word : m_Words) {
        if (word) {
            word = 0;
            m_Changed = true;
        }
    }
}

void CBitSet::CopyFrom(const CBitSet& other) {
    // The words are compared before the copy, so m_Changed goes up only when their contents
    // differ. Sets of different bit counts with equal words report no change. The flag is only
    // ever raised here, never lowered.
    if (m_Words != other.m_Words)
        m_Changed = true;
    m_Words = other.m_Words;
    m_BitCount = other.m_BitCount;
}

// The third argument is unused. The four bit sets and the binding table are all sized by
// actionCount, so action indices run from 0 to actionCount - 1.
CPlayerController::CPlayerController(bool persist, int playerIndex, int, int actionCount)
    : m_ActionBits(actionCount), m_RawBits(actionCount), m_Bindings(static_cast<size_t>(actionCount)),
      m_PreviousRawBits(actionCount), m_Persist(persist), m_PlayerIndex(playerIndex) {}

CPlayerController::~CPlayerController() = default;

void CPlayerController::DefineAction(int index, const char* group, const char* name, int kind, int repeatInterval,
                                     int lockout, int spare) {
    // index is not checked here and must be below the constructor's action count. Defining an
    // action leaves its key and button assignments as they were.
    CControlBinding& binding = m_Bindings[static_cast<size_t>(index)];
    binding.m_Group = group;
    binding.m_Name = name;
    binding.m_Kind = kind;
    binding.m_RepeatInterval = repeatInterval;
    binding.m_Lockout = lockout;
    binding.m_Spare = spare;
}

void CPlayerController::Assign(int index, int key, int modifier, uint32_t joystickButtons, uint32_t mouseButtons) {
    // The same index rule holds. Only the inputs change; group, name, kind and timing stay as
    // DefineAction set them.
    CControlBinding& binding = m_Bindings[static_cast<size_t>(index)];
    binding.m_Key = key;
    binding.m_Modifier = modifier;
    binding.m_JoystickButtons = joystickButtons;
    binding.m_MouseButtons = mouseButtons;
}

void CPlayerController::SnapshotDefaults() {
    // Copies the whole binding table, so later Assign calls leave the snapshot as it was.
    m_DefaultsSnapshot = m_Bindings;
}

void CPlayerController::RestoreDefaults() {}
void CPlayerController::SnapshotForCancel() {
    m_CancelSnapshot = m_Bindings;
}
void CPlayerController::RestoreForCancel() {}
bool CPlayerController::HasChanged() const {
    return false;
}
void CPlayerController::Load(const char*) {}
void CPlayerController::Save(const char*) {}
void CPlayerController::SetJoystick(int) {}
void CPlayerController::CheckJoystickName() {}
void CPlayerController::CheckJoystickNameTimed() {}
// Choosing a mouse device also turns mouse input on.
void CPlayerController::SetMouseDevice(int index) {
    m_MouseDevice = index;
    m_MouseEnabled = true;
}
int CPlayerController::GetJoystickId() const {
    return m_JoystickId;
}
void CPlayerController::Update(bool) {}
bool CPlayerController::CaptureStep(int, bool* cancelled) {
    // cancelled may be null; when it is given it is set to false.
    if (cancelled)
        *cancelled = false;
    return true;
}
CJString CPlayerController::DescribeBinding(int) const {
    return CJString();
}
CJString CPlayerController::GetCaption(int index) const {
    const CControlBinding& binding = m_Bindings[static_cast<size_t>(index)];
    // A caption, when set, takes the place of the name given to DefineAction.
    return binding.m_Caption.IsEmpty() ? binding.m_Name : binding.m_Caption;
}
CJString CPlayerController::GetGroup(int index) const {
    return m_Bindings[static_cast<size_t>(index)].m_Group;
}
CJString CPlayerController::GetBindingsSection(const CJString&) const {
    return CJString();
}
CJString CPlayerController::GetJoystickIdKey() const {
    return CJString();
}
void CPlayerController::ComputeConflicts() {}
bool CPlayerController::IsKeyReserved(int) const {
    return false;
}
bool CPlayerController::IsMouseBitReserved(uint32_t) const {
    return false;
}
uint32_t CPlayerController::ReadMouseBits(bool) {
    return 0;
}
