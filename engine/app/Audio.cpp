// The audio definition classes with their properties, and the audio array: lookups without extensions, the
// automatic definitions for sound files, and plays guarded against definitions that lead back to themselves.
#include "engine/app/Audio.h"

#include "engine/app/Sound.h"
#include "engine/app/SoundList.h"
#include "engine/files/DirectoryTree.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/Formula.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"

#include <algorithm>
#include <utility>

namespace {

// How deep the plays now running lead through definitions.
int g_PlayDepth = 0;

// Counts how deeply PlayByIndex calls are nested while any is on the stack; copying is deleted so
// each increment has exactly one matching decrement.
class CPlayDepthScope {
public:
    CPlayDepthScope() { ++g_PlayDepth; }
    ~CPlayDepthScope() { --g_PlayDepth; }
    CPlayDepthScope(const CPlayDepthScope&) = delete;
    CPlayDepthScope& operator=(const CPlayDepthScope&) = delete;
};

// An int32 field holding an index into the audio array, edited as a choice from that array.
CProperty* MakeAudioProperty(const char* name, size_t offset) {
    return new CListProperty(name, offset, sizeof(int32_t), offset, &GetAudioArray());
}

// Every pitch and volume ratio field is built here with the same arguments, so they all share one
// default and one set of limits.
CProperty* MakeRatioProperty(const char* name, size_t offset) {
    return new CFloatProperty(name, offset, sizeof(float), offset, kPropertyNormal, 1.0f, nullptr, 0.0f, 2.0f, 0.01);
}

// An automatic definition refers to one sound by its index in the sound list.
void RegisterAudioSound() {
    CClassInfo* info = CAudioSound::SGetClassInfo();
    info->SetCategory("Automatic");
    info->AddProperty(new CListProperty("Sound", PROPERTY_MEMBER(CAudioSound, m_SoundIndex), &GetSoundList()));
}

void RegisterAudioAdjustFrequency() {
    CClassInfo* info = CAudioAdjustFrequency::SGetClassInfo();
    info->SetCategory("Frequency");
    info->AddProperty(MakeAudioProperty("Audio", PROPERTY_MEMBER_OFFSET(CAudioAdjustFrequency, m_AudioIndex)));
    info->AddProperty(MakeRatioProperty("Pitch Ratio", PROPERTY_MEMBER_OFFSET(CAudioAdjustFrequency, m_PitchRatio)));
}

void RegisterAudioRandomFrequency() {
    CClassInfo* info = CAudioRandomFrequency::SGetClassInfo();
    info->SetCategory("Frequency");
    info->AddProperty(MakeAudioProperty("Audio", PROPERTY_MEMBER_OFFSET(CAudioRandomFrequency, m_AudioIndex)));
    info->AddProperty(
        MakeRatioProperty("Lower Pitch Ratio Limit", PROPERTY_MEMBER_OFFSET(CAudioRandomFrequency, m_LowerPitchRatio)));
    info->AddProperty(MakeRatioProperty("Higher Pitch Ratio Limit",
                                        PROPERTY_MEMBER_OFFSET(CAudioRandomFrequency, m_HigherPitchRatio)));
}

void RegisterAudioAdjustVolume() {
    CClassInfo* info = CAudioAdjustVolume::SGetClassInfo();
    info->SetCategory("Volume");
    info->SetDescription("Change the volume of the Audio to be played.\nNOTE: No sound will actually play louder than "
                         "its recorded volume.");
    info->AddProperty(MakeAudioProperty("Audio", PROPERTY_MEMBER_OFFSET(CAudioAdjustVolume, m_AudioIndex)));
    CFloatProperty* volume = new CFloatProperty("Volume", PROPERTY_MEMBER(CAudioAdjustVolume, m_Volume),
                                                kPropertyNormal, 1.0f, nullptr, 0.0f, 5.0f, 0.01);
    // The volume is stored as a fraction and shown through the fraction-to-percent formula.
    volume->SetFormula(&g_FractionToPercentFormula);
    info->AddProperty(volume);
}

void RegisterAudioRandomVolume() {
    CClassInfo* info = CAudioRandomVolume::SGetClassInfo();
    info->SetCategory("Frequency");
    info->AddProperty(MakeAudioProperty("Audio", PROPERTY_MEMBER_OFFSET(CAudioRandomVolume, m_AudioIndex)));
    info->AddProperty(
        MakeRatioProperty("Lower Volume Ratio Limit", PROPERTY_MEMBER_OFFSET(CAudioRandomVolume, m_LowerVolumeRatio)));
    info->AddProperty(MakeRatioProperty("Higher Volume Ratio Limit",
                                        PROPERTY_MEMBER_OFFSET(CAudioRandomVolume, m_HigherVolumeRatio)));
}

void RegisterAudioSet() {
    CClassInfo* info = CAudioSet::SGetClassInfo();
    info->AddProperty(new CPropertyArrayProperty("Audio Set", PROPERTY_ARRAY_MEMBER(CAudioSet, m_AudioIndexSet), false,
                                                 new CListProperty("Audio", 0, sizeof(int32_t), 0, &GetAudioArray()),
                                                 kPropertyNormal, nullptr));
    info->GetLastProperty()->SetOldName("Random List");
}

void RegisterAudioSeriesFromSet() {
    CClassInfo* info = CAudioSeriesFromSet::SGetClassInfo();
    info->SetCategory("Set");
    info->SetDescription(
        "Play a different audio each time this audio is executed.  The audio are played in sequential order.");
    info->AddProperty(new CUintProperty("Debug/Next Set Index", PROPERTY_MEMBER(CAudioSeriesFromSet, m_NextSetIndex),
                                        kPropertyDebug, 0, nullptr, 0, 0));
    info->GetLastProperty()->SetDescription("0 Based");
}

void RegisterAudioShuffledFromSet() {
    CClassInfo* info = CAudioShuffledFromSet::SGetClassInfo();
    info->SetCategory("Set");
    info->SetDescription("Play a different audio each time this audio is played.  The audio are done in RANDOM order.  "
                         "An audio is never played twice in a row and no audio is played a second time until all the "
                         "audio have been played at least once.  This does not pick any audio at random.  Instead it "
                         "does each audio in a random order.");
}

void RegisterAudioRandomFromSet() {
    CClassInfo* info = CAudioRandomFromSet::SGetClassInfo();
    info->SetCategory("Set");
    info->SetDescription("Pick which audio to play at random.  Each time this audio is played it randomly decides with "
                         "audio to play next.  It is posable for onc audio to be play twice in a row or more and "
                         "another audio to never play.");
}

// Orders the two limits, so a pair entered upper-first still draws from the range between them.
float Between(float a, float b) {
    return GetRandom().GetFloatRange(std::min(a, b), std::max(a, b));
}

} // namespace

IMPLEMENT_CLASS_INFO(CAudio, CObject::SGetClassInfo(), 0.0f, true, nullptr);
// The editor's Play button plays this definition with default parameters.
void CAudio::AddEditorButtons(CJWindow* page) {
    AddEditorButton(page, "Play", new CObjectFunctionCommand<CAudio>(this, &CAudio::PlayWithDefaults));
}

void CAudio::PlayWithDefaults() {
    Play(CAudioPlayParameters());
}

IMPLEMENT_CLASS_INFO(CAudioSound, CAudio::SGetClassInfo(), 0.0f, false, RegisterAudioSound);
IMPLEMENT_CLASS_INFO(CAudioAdjustFrequency, CAudio::SGetClassInfo(), 0.0f, false, RegisterAudioAdjustFrequency);
IMPLEMENT_CLASS_INFO(CAudioRandomFrequency, CAudio::SGetClassInfo(), 0.0f, false, RegisterAudioRandomFrequency);
IMPLEMENT_CLASS_INFO(CAudioAdjustVolume, CAudio::SGetClassInfo(), 0.0f, false, RegisterAudioAdjustVolume);
IMPLEMENT_CLASS_INFO(CAudioRandomVolume, CAudio::SGetClassInfo(), 0.0f, false, RegisterAudioRandomVolume);
IMPLEMENT_CLASS_INFO(CAudioSet, CAudio::SGetClassInfo(), 0.0f, true, RegisterAudioSet);
IMPLEMENT_CLASS_INFO(CAudioSeriesFromSet, CAudioSet::SGetClassInfo(), 0.0f, false, RegisterAudioSeriesFromSet);
IMPLEMENT_CLASS_INFO(CAudioShuffledFromSet, CAudioSeriesFromSet::SGetClassInfo(), 0.0f, false,
                     RegisterAudioShuffledFromSet);
IMPLEMENT_CLASS_INFO(CAudioRandomFromSet, CAudioSet::SGetClassInfo(), 0.0f, false, RegisterAudioRandomFromSet);

// Each class constructs and destroys the members its own properties describe.
#define AUDIO_CLASS_LIFETIME(Class)                                                                                    \
    Class::Class() {                                                                                                   \
        ConstructPropertyMembers(SGetClassInfo());                                                                     \
    }                                                                                                                  \
    Class::~Class() {                                                                                                  \
        DestroyPropertyMembers(SGetClassInfo());                                                                       \
    }

// Each class runs ConstructPropertyMembers and DestroyPropertyMembers with its own class info, not
// its parent's.
AUDIO_CLASS_LIFETIME(CAudioSound)
AUDIO_CLASS_LIFETIME(CAudioAdjustFrequency)
AUDIO_CLASS_LIFETIME(CAudioRandomFrequency)
AUDIO_CLASS_LIFETIME(CAudioAdjustVolume)
AUDIO_CLASS_LIFETIME(CAudioRandomVolume)
AUDIO_CLASS_LIFETIME(CAudioSet)
AUDIO_CLASS_LIFETIME(CAudioSeriesFromSet)
AUDIO_CLASS_LIFETIME(CAudioShuffledFromSet)
AUDIO_CLASS_LIFETIME(CAudioRandomFromSet)

CSound* CAudioSound::Play(const CAudioPlayParameters& parameters) {
    // A missing sound, or one with no free copy, plays nothing and returns null.
    CSound* sound = GetSoundList().GetSound(m_SoundIndex);
    if (sound == nullptr)
        return nullptr;
    CSound* copy = sound->GetAvailableCopy();
    if (copy == nullptr)
        return nullptr;
    // Parameters computed by level scripts may be NaN or huge: conversions saturate, and a volume that is no
    // number is silence.
    copy->SetFrequency(TruncateToIntSaturated(static_cast<float>(copy->GetBaseFrequency()) * parameters.m_Pitch));
    // Volume is limited to 0..1; a NaN fails the > 0 test and becomes 0.
    const float volume = parameters.m_Volume > 0.0f ? std::min(parameters.m_Volume, 1.0f) : 0.0f;
    // The level runs from -3333 at volume 0 to 0 at volume 1; volume 0.5 gives -1666.5, truncated
    // to -1666.
    copy->SetLevel(TruncateToIntSaturated(-3333.0f + 3333.0f * volume));
    // A pan of -1..1 maps to -10000..10000.
    copy->SetPan(TruncateToIntSaturated(std::clamp(parameters.m_Pan, -1.0f, 1.0f) * 10000.0f));
    copy->Play(0);
    return copy;
}

CSound* CAudioAdjustFrequency::Play(const CAudioPlayParameters& parameters) {
    // Works on a copy, so the caller's parameters stay unchanged. Ratios multiply down the chain:
    // adjustments of 1.5 and 2 play at 3 times the pitch.
    CAudioPlayParameters changed = parameters;
    changed.m_Pitch *= m_PitchRatio;
    return GetAudioArray().PlayByIndex(m_AudioIndex, changed);
}

CSound* CAudioRandomFrequency::Play(const CAudioPlayParameters& parameters) {
    CAudioPlayParameters changed = parameters;
    // A fresh ratio is drawn on every play.
    changed.m_Pitch *= Between(m_LowerPitchRatio, m_HigherPitchRatio);
    return GetAudioArray().PlayByIndex(m_AudioIndex, changed);
}

CSound* CAudioAdjustVolume::Play(const CAudioPlayParameters& parameters) {
    CAudioPlayParameters changed = parameters;
    changed.m_Volume *= m_Volume;
    return GetAudioArray().PlayByIndex(m_AudioIndex, changed);
}

CSound* CAudioRandomVolume::Play(const CAudioPlayParameters& parameters) {
    CAudioPlayParameters changed = parameters;
    changed.m_Volume *= Between(m_LowerVolumeRatio, m_HigherVolumeRatio);
    return GetAudioArray().PlayByIndex(m_AudioIndex, changed);
}

CSound* CAudioSeriesFromSet::Play(const CAudioPlayParameters& parameters) {
    const uint32_t size = static_cast<uint32_t>(m_AudioIndexSet.GetCount());
    if (size == 0)
        return nullptr;
    // An index past the end, as after entries are removed, restarts the round.
    if (m_NextSetIndex >= size)
        m_NextSetIndex = 0;
    // Reshuffle runs at the start of each round. With 3 entries, entries 0, 1 and 2 play, then the
    // index wraps to 0 and Reshuffle runs again.
    if (m_NextSetIndex == 0)
        Reshuffle();
    const int32_t entry = m_AudioIndexSet[m_NextSetIndex];
    ++m_NextSetIndex;
    return GetAudioArray().PlayByIndex(entry, parameters);
}

// The plain series reorders nothing, so its entries play in the order they are stored.
void CAudioSeriesFromSet::Reshuffle() {}

void CAudioShuffledFromSet::Reshuffle() {
    const uint32_t size = static_cast<uint32_t>(m_AudioIndexSet.GetCount());
    // With fewer than two entries there is nothing to reorder.
    if (size < 2)
        return;
    // The entry that ended the last round; a round that has not been played yet has none.
    const int32_t last = m_AudioIndexSet[size - 1];
    // m_PlayedOnce marks the first round apart, since it has no earlier last entry to avoid.
    const bool playedBefore = m_PlayedOnce;
    m_PlayedOnce = true;
    // Walks from the last place down to 1, swapping each with a place drawn by
    // g_MiscRandom.GetInt(i + 1); this reorders m_AudioIndexSet itself, so the stored order
    // changes every round.
    for (uint32_t i = size - 1; i > 0; --i)
        std::swap(m_AudioIndexSet[i], m_AudioIndexSet[g_MiscRandom.GetInt(i + 1)]);
    // If the new round would open with the entry that ended the last one, that entry is swapped to
    // a later place so it does not play twice in a row.
    if (playedBefore && m_AudioIndexSet[0] == last) {
        // Any other place is as likely as the rest; a set made only of that entry stays as it is.
        const uint32_t other = 1 + g_MiscRandom.GetInt(size - 1);
        std::swap(m_AudioIndexSet[0], m_AudioIndexSet[other]);
    }
}

CSound* CAudioRandomFromSet::Play(const CAudioPlayParameters& parameters) {
    const int32_t size = m_AudioIndexSet.GetCount();
    if (size == 0)
        return nullptr;
    // Draws an entry with no memory of earlier picks, so the same entry can come up again at once.
    const int32_t i = GetRandom().GetIntRange(0, size - 1);
    return GetAudioArray().PlayByIndex(m_AudioIndexSet[static_cast<size_t>(i)], parameters);
}

// ---------------------------------------------------------------------------------------------------------------

CSound* CAudioArray::PlayByIndex(int index, const CAudioPlayParameters& parameters) {
    // Index 0, negative indices and indices past the end play nothing. So does a play nested
    // kMaxPlayDepth deep, which stops a definition that leads back to itself from recursing
    // without end.
    if (index <= 0 || index >= GetCount() || g_PlayDepth >= kMaxPlayDepth)
        return nullptr;
    // Holds one depth level for the whole nested Play call and releases it on return.
    CPlayDepthScope depth;
    CAudio* audio = GetAt(index);
    return audio ? audio->Play(parameters) : nullptr;
}

CSound* CAudioArray::PlayByName(const char* name, const CAudioPlayParameters& parameters) {
    // A negative result from Find means no match, and nothing plays.
    const int index = Find(name);
    return index < 0 ? nullptr : PlayByIndex(index, parameters);
}

int CAudioArray::Find(const char* name, int hint) {
    // A null name is searched for as an empty string.
    return Find(CJString(name ? name : ""), hint);
}

int CAudioArray::Find(const CJString& name, int hint) {
    CJString bare(name);
    const int end = bare.GetLength() - 1;
    const int slash = std::max(bare.FindChar('/', end, false), bare.FindChar('\\', end, false));
    const int dot = bare.FindChar('.', end, false);
    // A dot cuts the name only when it lies after the slash or backslash found. So an extension
    // like the one in "sfx/hit.wav" is dropped, while a dot inside a folder name is kept.
    if (dot > slash)
        bare = bare.Left(dot);
    return CObjectArrayTemplate<CAudio, CAudioFileExtension>::Find(bare, hint);
}

void CAudioArray::Declare(const char* listName, const char* folderSpecification, uint32_t flags) {
    // Scans any pending folders first, so automatic definitions are added only after the
    // file-based ones and are checked against their names.
    CObjectArrayTemplate<CAudio, CAudioFileExtension>::Declare(listName, folderSpecification, flags);
    ScanIfPending();
    AddSoundDefinitions();
}

bool CAudioArray::HasItemNamed(const CJString& name) {
    // A case-insensitive linear search over all entry names.
    for (int i = 0; i < GetCount(); ++i)
        if (GetItemNameString(i).CompareNoCase(name) == 0)
            return true;
    return false;
}

void CAudioArray::AddSoundDefinitions() {
    ScanIfPending();
    CSoundList& sounds = GetSoundList();
    for (int i = 0; i < sounds.GetCount(); ++i) {
        CJString name = sounds.GetItemNameString(i);
        // Both suffixes are removed case-insensitively, so a sound "Hit.WAV" yields a definition
        // named "Hit".
        name.RemoveSuffixNoCase(CJString(".ogg"));
        name.RemoveSuffixNoCase(CJString(".wav"));
        // A definition with the same name, whether written by hand or added on an earlier call,
        // wins; repeated calls never add the same name twice.
        if (HasItemNamed(name))
            continue;
        CAudioSound* audio = new CAudioSound;
        audio->SetDefaults();
        audio->m_SoundIndex = i;
        // m_Automatic marks the definitions made here, which Unload then leaves in place.
        audio->m_Automatic = true;
        AddObject(audio, name);
    }
    // The stable sort keeps entries with equal names in their present order; the tree is rebuilt
    // because the order has changed.
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const CObjectFileArrayItem* a, const CObjectFileArrayItem* b) {
                         return CompareItemNames(a->m_Name, b->m_Name) < 0;
                     });
    m_Sorted = true;
    if (m_Tree)
        m_Tree->Build(this);
}

void CAudioArray::Unload(int index) {
    if (IsValidIndex(index)) {
        // Automatic definitions are skipped, so unloading never removes an entry that only
        // AddSoundDefinitions creates.
        const CAudioSound* sound = dynamic_cast<const CAudioSound*>(GetEntry(index)->m_Object);
        if (sound != nullptr && sound->m_Automatic)
            return;
    }
    CObjectArrayTemplate<CAudio, CAudioFileExtension>::Unload(index);
}

CAudioArray& GetAudioArray() {
    // Created on first use and never deleted, so it stays valid even for calls made during static
    // destruction.
    static CAudioArray* s_Array = new CAudioArray;
    return *s_Array;
}
