// The frame selectors' animation rules: loop, eased ping-pong, still, plain frame and brick-synchronised.
#include "engine/frames/FrameSelector.h"

#include "engine/blit/BlitTrans.h"
#include "engine/files/ZipArchive.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"

#include <cmath>
#include <cstdint>

IMPLEMENT_CLASS_INFO(CFrameSelector, CObject::SGetClassInfo(), 1.0f, true, nullptr);
// The sequence-based selectors save the sequence they run through.
static void RegisterFrameSelectorFromSequence() {
    CFrameSelectorFromSequence::SGetClassInfo()->AddProperty(
        new CListProperty("Image", PROPERTY_MEMBER(CFrameSelectorFromSequence, m_Sequence), &GetSequenceList()));
}
IMPLEMENT_CLASS_INFO(CFrameSelectorFromSequence, CFrameSelector::SGetClassInfo(), 1.0f, true,
                     RegisterFrameSelectorFromSequence);
IMPLEMENT_CLASS_INFO(CNonAnimatedFrameSelector, CFrameSelector::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CLoopFrameSelector, CFrameSelectorFromSequence::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CPingPongFrameSelector, CFrameSelectorFromSequence::SGetClassInfo(), 1.0f, false, nullptr);
// The still and plain-frame selectors save the image they show (decals keep their pictures through them).
static void RegisterStillFrameSelector() {
    CClassInfo* info = CStillFrameSelector::SGetClassInfo();
    info->AddProperty(new CListProperty("Image", PROPERTY_MEMBER(CStillFrameSelector, m_Sequence), &GetSequenceList()));
    info->AddProperty(
        new CUintProperty("Frame", PROPERTY_MEMBER(CStillFrameSelector, m_Frame), kPropertyNormal, 0, nullptr, 0, 0));
}
static void RegisterFrameFrameSelector() {
    CFrameFrameSelector::SGetClassInfo()->AddProperty(
        new CListProperty("Frame", PROPERTY_MEMBER(CFrameFrameSelector, m_FrameIndex), &GetFrameList()));
}
IMPLEMENT_CLASS_INFO(CStillFrameSelector, CNonAnimatedFrameSelector::SGetClassInfo(), 1.0f, false,
                     RegisterStillFrameSelector);
IMPLEMENT_CLASS_INFO(CFrameFrameSelector, CNonAnimatedFrameSelector::SGetClassInfo(), 1.0f, false,
                     RegisterFrameFrameSelector);
IMPLEMENT_CLASS_INFO(CSyncWithBrickFrameSelector, CFrameSelectorFromSequence::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

// The game's own "Frames" and "Sequences" lists, which selectors and overlays index unless a caller installs
// other lists (tests do). Item 0 of the sequence list stands for none, as in every list property.
class CGlobalFrameSelectorLists : public CFrameSelectorLists {
public:
    // Index 0 gives null here as well as any index out of range, because item 0 stands for none;
    // the name and frame lookups below accept 0.
    CSequence* GetSequence(int32_t index) override {
        CSequenceList& list = GetSequenceList();
        return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
    }
    CJString GetSequenceName(int32_t index) override {
        CSequenceList& list = GetSequenceList();
        return index >= 0 && index < list.GetCount() ? list.GetItemNameString(index) : CJString();
    }
    int32_t FindSequence(const CJString& name) override { return GetSequenceList().Find(name); }
    CFrame* GetFrame(int32_t index) override {
        CFrameList& list = GetFrameList();
        return index >= 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
    }
    CJString GetFrameName(int32_t index) override {
        CFrameList& list = GetFrameList();
        return index >= 0 && index < list.GetCount() ? list.GetItemNameString(index) : CJString();
    }
    int32_t FindFrame(const CJString& name) override { return GetFrameList().Find(name); }
};

CGlobalFrameSelectorLists g_GlobalLists;
CFrameSelectorLists* g_Lists = &g_GlobalLists;

// The four bytes of the value are fed least significant first, so the hash does not depend on the
// machine's byte order; for example, 0x01020304 feeds 04 03 02 01.
uint32_t HashIndex(uint32_t crc, int32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return ZipCrc32Update(crc, bytes, 4);
}

CSequence* SequenceAt(int32_t index) {
    // A negative index gives null without asking the lists.
    return (g_Lists && index >= 0) ? g_Lists->GetSequence(index) : nullptr;
}

} // namespace

void SetFrameSelectorLists(CFrameSelectorLists* lists) {
    // Passing null restores the game's own lists, so g_Lists stays non-null after this call.
    g_Lists = lists ? lists : &g_GlobalLists;
}

CFrameSelectorLists* GetFrameSelectorLists() {
    return g_Lists;
}

uint32_t GetFrameIndexAtTime(float rate, uint32_t count, const void* phaseSource) {
    if (count == 0)
        return 0;
    // The phase comes from the low 15 bits of the address, so objects sharing one sequence run out
    // of step with each other.
    const uint32_t phase = uint32_t(reinterpret_cast<uintptr_t>(phaseSource) & 0x7FFF);
    // The ticks are scaled as milliseconds. For example, rate 10 with ticks plus phase 2,345 gives
    // round(23.45) = 23, and with 8 frames 23 mod 8 = 7.
    const double frames = std::round(double(rate) * (double(GetTickCount24()) + phase) / 1000.0);
    const double wrapped = std::fmod(frames, double(count));
    // fmod keeps the sign, so a negative rate gives a negative remainder, which adding count
    // brings into 0 to count-1; for example, -3 with 8 frames gives 5.
    return uint32_t(wrapped < 0 ? wrapped + count : wrapped);
}

// ---- base ----

void CFrameSelector::DrawAt(CFrameInterface* destination, int x, int y, FrameSelectContext& context) {
    // A null frame or destination draws nothing.
    if (CFrame* frame = GetFrame(context); frame && destination)
        destination->BlitAt(frame, x, y, GetBlitTrans());
}

void CFrameSelector::Update(FrameSelectContext&) {}

// ---- sequence-based ----

CSequence* CFrameSelectorFromSequence::GetSequence() const {
    return SequenceAt(m_Sequence);
}

CJString CFrameSelectorFromSequence::GetImageName() const {
    return (g_Lists && m_Sequence >= 0) ? g_Lists->GetSequenceName(m_Sequence) : CJString();
}

void CFrameSelectorFromSequence::SetImageByName(const CJString& name) {
    m_Sequence = g_Lists ? g_Lists->FindSequence(name) : -1;
}

uint32_t CFrameSelectorFromSequence::GetHash(uint32_t seed) const {
    return HashIndex(seed, m_Sequence);
}

void CFrameSelectorFromSequence::CopyFrom(const CObject& other) {
    CFrameSelector::CopyFrom(other);
    // The still selector is checked first because it is not sequence-based. Copying between a
    // still and an animated selector therefore keeps the picture.
    if (const auto* still = dynamic_cast<const CStillFrameSelector*>(&other))
        m_Sequence = still->m_Sequence;
    else if (const auto* animated = dynamic_cast<const CFrameSelectorFromSequence*>(&other))
        m_Sequence = animated->m_Sequence;
}

// ---- loop ----

void CLoopFrameSelector::Update(FrameSelectContext& context) {
    CSequence* sequence = GetSequence();
    if (!sequence)
        return;
    const float n = float(sequence->GetFrameCount());
    // The position moves by seconds times frames per second times speed. For example, with 8
    // frames at 10 fps and speed 1, position 7.5 plus 0.1 s gives 8.5, which wraps to 0.5. A
    // negative speed runs backwards.
    m_Position += context.seconds * (sequence->GetEffectiveFramesPerSecond() * m_Speed);
    if (m_Position >= n) {
        m_Position -= n;
        context.wrapped = true;
    } else if (m_Position < 0.0f) {
        m_Position += n;
        context.wrapped = true;
    }
}

CFrame* CLoopFrameSelector::GetFrame(FrameSelectContext&) {
    CSequence* sequence = GetSequence();
    if (!sequence)
        return nullptr;
    // In the level editor the sequence's own time-based frame is shown, and m_Position is ignored.
    if (IsLevelEditorOpen())
        return sequence->GetFrameAtTime();
    if (m_Position < 0.0f)
        return nullptr;
    // Truncation: position 2.9 shows frame 2.
    const uint32_t index = uint32_t(m_Position);
    return index < sequence->GetFrameCount() ? sequence->GetFrame(index) : nullptr;
}

// ---- ping-pong ----

void CPingPongFrameSelector::Update(FrameSelectContext& context) {
    CSequence* sequence = GetSequence();
    if (!sequence)
        return;
    const float n = float(sequence->GetFrameCount());
    m_Position += context.seconds * (sequence->GetEffectiveFramesPerSecond() * m_Speed);
    // At the end the position is held just under the last frame and the speed reversed. With 5
    // frames, reaching 4 sets the position to 3.999; at the start it is held at 0.
    if (m_Position >= n - 1.0f) {
        m_Position = n - 1.001f;
        m_Speed = -m_Speed;
        context.wrapped = true;
    } else if (m_Position < 0.0f) {
        m_Position = 0.0f;
        m_Speed = -m_Speed;
        context.wrapped = true;
    }
}

CFrame* CPingPongFrameSelector::GetFrame(FrameSelectContext&) {
    CSequence* sequence = GetSequence();
    if (!sequence)
        return nullptr;
    const uint32_t count = sequence->GetFrameCount();
    float p = m_Position;
    // The position is normalised to 0..1 over the last frame, eased with strength m_Ease / 200,
    // and scaled back. A single-frame sequence skips this, which avoids dividing by zero.
    if (m_Ease != 0.0f && count > 1) {
        const float last = float(count - 1);
        const float ease = m_Ease / 200.0f;
        p = EaseInOutSymmetric(m_Position / last, ease) * last;
    }
    // Adding 0.5 rounds to the nearest frame, so 3.999 shows frame 4, the last of 5. The negated
    // test also rejects NaN.
    const float shown = p + 0.5f;
    if (!(shown >= 0.0f))
        return nullptr;
    const uint32_t index = uint32_t(shown);
    return index < count ? sequence->GetFrame(index) : nullptr;
}

// ---- still ----

CFrame* CStillFrameSelector::GetFrame(FrameSelectContext&) {
    CSequence* sequence = SequenceAt(m_Sequence);
    if (!sequence || sequence->GetFrameCount() == 0)
        return nullptr;
    const uint32_t last = sequence->GetFrameCount() - 1;
    // The frame is clamped to the last one; for example, frame 9 of a 4-frame sequence shows frame
    // 3.
    return sequence->GetFrame(m_Frame < last ? m_Frame : last);
}

CJString CStillFrameSelector::GetImageName() const {
    return (g_Lists && m_Sequence >= 0) ? g_Lists->GetSequenceName(m_Sequence) : CJString();
}

void CStillFrameSelector::SetImageByName(const CJString& name) {
    m_Sequence = g_Lists ? g_Lists->FindSequence(name) : -1;
}

uint32_t CStillFrameSelector::GetHash(uint32_t seed) const {
    // The sequence and the frame are chained, so the same sequence with different frames hashes
    // differently.
    return HashIndex(HashIndex(seed, m_Sequence), int32_t(m_Frame));
}

void CStillFrameSelector::CopyFrom(const CObject& other) {
    CNonAnimatedFrameSelector::CopyFrom(other);
    if (const auto* still = dynamic_cast<const CStillFrameSelector*>(&other))
        m_Sequence = still->m_Sequence;
    else if (const auto* animated = dynamic_cast<const CFrameSelectorFromSequence*>(&other))
        m_Sequence = animated->m_Sequence;
}

// ---- plain frame ----

CFrame* CFrameFrameSelector::GetFrame(FrameSelectContext&) {
    // Frames are indexed directly, and unlike sequences, index 0 is a real frame.
    return (g_Lists && m_FrameIndex >= 0) ? g_Lists->GetFrame(m_FrameIndex) : nullptr;
}

CJString CFrameFrameSelector::GetImageName() const {
    return (g_Lists && m_FrameIndex >= 0) ? g_Lists->GetFrameName(m_FrameIndex) : CJString();
}

void CFrameFrameSelector::SetImageByName(const CJString& name) {
    m_FrameIndex = g_Lists ? g_Lists->FindFrame(name) : -1;
}

uint32_t CFrameFrameSelector::GetHash(uint32_t seed) const {
    return HashIndex(seed, m_FrameIndex);
}

// ---- brick-synchronised ----

CFrame* CSyncWithBrickFrameSelector::GetFrame(FrameSelectContext& context) {
    CSequence* sequence = GetSequence();
    // A frame needs a brick that has layers; otherwise nothing is drawn.
    if (!sequence || !context.brick || !context.brick->hasLayers)
        return nullptr;
    const uint32_t n = sequence->GetFrameCount();
    // The brick's position is scaled to the frame count. For example, 0.5 with 8 frames gives
    // frame 4, and 1.0 gives 8, which the clamp below makes 7.
    uint32_t index = uint32_t(int64_t(double(n) * double(context.brick->position)));
    // When the brick's layer sequence exists and layerUseEvery is at least 99, the frame follows
    // time instead, phased by this selector's address.
    if (context.brick->layerSequenceExists && context.brick->layerUseEvery >= 99)
        index = GetFrameIndexAtTime(sequence->GetEffectiveFramesPerSecond(), n, this);
    // With an empty sequence n - 1 wraps around, but the n test below returns null before GetFrame
    // is called.
    if (index >= n)
        index = n - 1;
    return n ? sequence->GetFrame(index) : nullptr;
}
