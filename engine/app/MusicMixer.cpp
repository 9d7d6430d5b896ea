// The music mixer's switching rules (deferred while a cross-fade runs, shared playback for slots with one song,
// replaced songs starting from their beginning) and the music pickers.
#include "engine/app/MusicMixer.h"

#include "engine/app/MusicStream.h"
#include "engine/app/SoundDevice.h"
#include "engine/app/SoundFileList.h"
#include "engine/app/SoundStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"

#include <string>

namespace {

CMusicMixer* g_MusicMixer = nullptr;

void DeleteMusicMixer() {
    delete g_MusicMixer;
    g_MusicMixer = nullptr;
}

void RegisterMusicMixerData() {
    CClassInfo* info = CMusicMixerData::SGetClassInfo();
    // The switch-time property is registered with a default of 5 seconds, the same value as the
    // member's initializer, so SetDefaults and a freshly constructed object agree.
    info->AddProperty(new CFloatProperty("Num Seconds To Switch", PROPERTY_MEMBER(CMusicMixerData, m_SecondsToSwitch),
                                         kPropertyNormal, 5.0f, nullptr, 0.0f, 0.0f, 0.1));
    // The names go in slot order: full, medium, ambient. This is the same order as m_Songs, and
    // the loop below pairs them by index.
    const char* const names[CMusicMixerData::kSlotCount] = {"Full Mix Song", "Med Mix Song", "Ambient Song"};
    for (int slot = 0; slot < CMusicMixerData::kSlotCount; ++slot) {
        // Each slot's property covers one int32_t element of m_Songs. For example, slot 2 sits at
        // the array's offset plus 8 bytes. The same offset is passed again as the constructor's
        // ignored argument.
        const size_t offset = PROPERTY_MEMBER_OFFSET(CMusicMixerData, m_Songs) + sizeof(int32_t) * slot;
        info->AddProperty(new CMusicMixerSongListProperty(names[slot], offset, sizeof(int32_t), offset));
    }
    // The last property registered is the ambient slot from the loop above, so the old name is
    // attached to that slot alone.
    info->GetLastProperty()->SetOldName("Ambiant Song");
}

void RegisterMusicMixer() {
    CClassInfo* info = CMusicMixer::SGetClassInfo();
    info->AddProperty(
        new CObjectProperty("Mixer Data", PROPERTY_MEMBER(CMusicMixer, m_MixerData), CMusicMixerData::SGetClassInfo()));
    // The two debug properties expose the playing slot and the queued slot. Their range 0 to 2
    // matches the three slot indexes.
    info->AddProperty(new CIntProperty("Debug/Cur Song Index", PROPERTY_MEMBER(CMusicMixer, m_CurrentSlot),
                                       kPropertyDebug, 0, nullptr, 0, 2));
    info->AddProperty(new CIntProperty("Debug/Qued Song Index", PROPERTY_MEMBER(CMusicMixer, m_RequestedSlot),
                                       kPropertyDebug, 0, nullptr, 0, 2));
}

// The picker's single song is stored as an index into the music list, just like the mixer's slots.
void RegisterMusicPickerChooseMusic() {
    CClassInfo* info = CMusicPickerChooseMusic::SGetClassInfo();
    info->AddProperty(new CMusicMixerSongListProperty(
        "Music To Play", PROPERTY_MEMBER(CMusicPickerChooseMusic, m_MusicToPlay), "Alien.ogg"));
}

// Every access to m_Songs and m_Changed by slot number goes through this check. For example, -1
// and 3 are both rejected.
bool IsValidSlot(int slot) {
    return slot >= 0 && slot < CMusicMixerData::kSlotCount;
}

} // namespace

// The list is always the music list, so the integer the property stores is an index into
// GetMusicList().
CMusicMixerSongListProperty::CMusicMixerSongListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                                         const char* defaultItemName)
    : CListProperty(name, offset, size, ignored, &GetMusicList(), kPropertyNormal, defaultItemName) {}

CProperty* CMusicMixerSongListProperty::Clone() const {
    return new CMusicMixerSongListProperty(*this);
}

IMPLEMENT_CLASS_INFO(CMusicMixerData, CObject::SGetClassInfo(), 1.0f, false, RegisterMusicMixerData);
IMPLEMENT_CLASS_INFO(CMusicMixer, CObject::SGetClassInfo(), 2.0f, false, RegisterMusicMixer);
IMPLEMENT_CLASS_INFO(CMusicPicker, CObject::SGetClassInfo(), 1.0f, true, nullptr);
IMPLEMENT_CLASS_INFO(CMusicPickerDefault, CMusicPicker::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CMusicPickerNoMusic, CMusicPicker::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CMusicPickerChooseMusic, CMusicPicker::SGetClassInfo(), 1.0f, false,
                     RegisterMusicPickerChooseMusic);

CMusicMixerData::CMusicMixerData() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMusicMixerData::~CMusicMixerData() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The stream exists before anything else in the mixer runs. The destructor shuts it down before
// the unique_ptr destroys it.
CMusicMixer::CMusicMixer() : m_Stream(std::make_unique<CSoundStream>()) {
    ConstructPropertyMembers(SGetClassInfo());
}

CMusicMixer::~CMusicMixer() {
    m_Stream->Shutdown();
    DestroyPropertyMembers(SGetClassInfo());
}

// Going through SetSongIndex marks each slot whose song differs. Without switchNow,
// SwitchTo(m_CurrentSlot) still fades to a replaced song. For example, if slot 0 changes from song
// 4 to 7 while slot 0 plays, it fades to song 7.
void CMusicMixer::SetSongs(const CMusicMixerData& data, bool switchNow, int slot) {
    for (int i = 0; i < CMusicMixerData::kSlotCount; ++i)
        SetSongIndex(i, data.m_Songs[i]);
    m_MixerData.m_SecondsToSwitch = data.m_SecondsToSwitch;
    SwitchTo(switchNow ? slot : m_CurrentSlot);
}

// The flag is overwritten rather than added to. Setting a slot back to the index it already holds
// clears a change noted earlier.
void CMusicMixer::SetSongIndex(int slot, int32_t index) {
    if (!IsValidSlot(slot))
        return;
    m_Changed[slot] = m_MixerData.m_Songs[slot] != index ? 1 : 0;
    m_MixerData.m_Songs[slot] = index;
}

// Slots out of range read as song 0.
int32_t CMusicMixer::GetSongIndex(int slot) const {
    return IsValidSlot(slot) ? m_MixerData.m_Songs[slot] : 0;
}

// The call fails when the music list is empty or the slot is out of range. In both cases nothing
// is queued or played.
bool CMusicMixer::SwitchTo(int slot) {
    CSoundFileList& list = GetMusicList();
    if (list.GetCount() == 0 || !IsValidSlot(slot))
        return false;
    const float switchTime = m_MixerData.m_SecondsToSwitch;
    // A request during a cross-fade waits for it; with nothing playing there is no cross-fade to wait for, so the
    // first request starts the music at once.
    if (m_Elapsed < switchTime && m_Stream->IsPlaying()) {
        // Only the newest request is kept. Update calls SwitchTo again with it once the fade has
        // run its full switch time.
        m_RequestedSlot = slot;
        return true;
    }
    const int32_t song = m_MixerData.m_Songs[slot];
    m_Stream->SetVolume(GetMusicStream()->GetMusicVolume());
    const char* fullPath = list.GetFullPath(song);
    // A song index with no path plays an empty name rather than a null pointer.
    const std::string path = fullPath ? fullPath : "";
    if (m_Stream->IsPlaying()) {
        // If the slot holds the song already playing and that song was not replaced, playback is
        // shared and only the slot label moves. For example, with song 5 in both the full and
        // medium slots, going from 0 to 1 just sets the current slot to 1.
        if (IsValidSlot(m_CurrentSlot) && m_MixerData.m_Songs[m_CurrentSlot] == song && !m_Changed[slot]) {
            // False is returned only when the slot is already current and nothing is queued
            // elsewhere, so there is nothing to do.
            if (m_RequestedSlot == m_CurrentSlot && slot == m_CurrentSlot)
                return false;
            m_CurrentSlot = m_RequestedSlot = slot;
            return true;
        }
        // The slot's change flag is passed to the fade. On success, every slot holding this song
        // counts as started, and m_Elapsed restarts at 0 so Update runs the fade over the switch
        // time.
        if (m_Stream->StartCrossFade(path.c_str(), 1.0f, m_Changed[slot] != 0)) {
            for (int i = 0; i < CMusicMixerData::kSlotCount; ++i)
                if (m_MixerData.m_Songs[i] == song)
                    m_Changed[i] = 0;
            m_CurrentSlot = m_RequestedSlot = slot;
            m_Elapsed = 0.0f;
            return true;
        }
        // If the cross-fade cannot start, the old song is stopped and the new one is played
        // directly below, with no fade.
        m_Stream->Stop();
    }
    m_Stream->PlayFile(path.c_str(), 0, true);
    // The song has started now, in every slot that holds it.
    for (int i = 0; i < CMusicMixerData::kSlotCount; ++i)
        if (m_MixerData.m_Songs[i] == song)
            m_Changed[i] = 0;
    // Setting elapsed to the full switch time marks that no fade is running. The next request is
    // then applied at once instead of being queued.
    m_Elapsed = switchTime;
    m_CurrentSlot = m_RequestedSlot = slot;
    return true;
}

void CMusicMixer::Update(float seconds) {
    // The stream is pumped every frame, even with an empty music list, before any state is read
    // from it.
    m_Stream->Pump();
    if (GetMusicList().GetCount() == 0)
        return;
    const float switchTime = m_MixerData.m_SecondsToSwitch;
    // The mix weight uses the time before this frame's step. For example, with a switch time of 3,
    // a previous time of 1.5 gives weight 0.5, and 0 gives 1.0.
    const float previous = m_Elapsed;
    m_Elapsed += seconds;
    if (previous < switchTime) {
        m_Stream->SetMixWeight(switchTime > 0.0f ? 1.0f - previous / switchTime : 0.0f);
        // The fade is committed in the frame that crosses the switch time. For example, going from
        // 2.9 to 3.1 with a switch time of 3 sets a weight of about 0.033 and then commits.
        if (m_Elapsed >= switchTime)
            m_Stream->CommitCrossFade();
    } else if (m_RequestedSlot != m_CurrentSlot) {
        // A queued slot is taken up only in a frame that began with no fade running, which is at
        // the earliest the frame after the commit.
        SwitchTo(m_RequestedSlot);
    }
    // A stream that has stopped (because it ended or failed) is marked as not fading, so SwitchTo
    // restarts the current slot at once rather than queueing.
    if (!m_Stream->IsPlaying()) {
        m_Elapsed = switchTime;
        SwitchTo(m_CurrentSlot);
    }
    // The first master volume seen is recorded. After that, a change in either the master volume
    // or the music volume reapplies the music volume to the stream.
    const int32_t master = GetSoundDevice()->GetMasterVolume();
    if (!m_MasterKnown) {
        m_MasterKnown = true;
        m_Master = master;
    }
    const int32_t musicVolume = GetMusicStream()->GetMusicVolume();
    if (m_Stream->GetVolume() != musicVolume || master != m_Master) {
        m_Master = master;
        m_Stream->SetVolume(musicVolume);
    }
}

// The mixer is created on the first call. The shutdown callback deletes it and clears the pointer,
// so a later call makes a new one.
CMusicMixer* GetMusicMixer() {
    if (g_MusicMixer == nullptr) {
        g_MusicMixer = new CMusicMixer;
        GetSoundDevice()->AddShutdownCallback(&DeleteMusicMixer);
    }
    return g_MusicMixer;
}

// ---------------------------------------------------------------------------------------------------------------

CMusicPicker::CMusicPicker() = default;
CMusicPicker::~CMusicPicker() = default;

// The unique_ptr takes ownership and deletes the previous data. The returned pointer stays valid
// until the next Keep or until the picker is destroyed.
CMusicMixerData* CMusicPicker::Keep(CMusicMixerData* data) {
    m_Data.reset(data);
    return data;
}

// SetDefaults runs first, and then the switch time and all three songs are overwritten.
CMusicMixerData* CMusicPicker::MakeData(int32_t full, int32_t medium, int32_t ambient) {
    CMusicMixerData* data = new CMusicMixerData;
    data->SetDefaults();
    data->m_SecondsToSwitch = 3.0f;
    data->m_Songs[0] = full;
    data->m_Songs[1] = medium;
    data->m_Songs[2] = ambient;
    return Keep(data);
}

CMusicMixerData* CMusicPicker::MakeData(const char* full, const char* medium, const char* ambient) {
    CSoundFileList& list = GetMusicList();
    return MakeData(list.FindOrFatal(full), list.FindOrFatal(medium), list.FindOrFatal(ambient));
}

// This data is embedded in the background object and is not passed through Keep, so the picker
// does not own it.
CMusicMixerData* CMusicPickerDefault::GetMixerData(CObject* background) {
    if (background == nullptr)
        return nullptr;
    // The background definition embeds its songs as "Music Tracks".
    CProperty* property = background->GetClassInfo()->FindProperty("Music Tracks");
    CObjectProperty* embedded = dynamic_cast<CObjectProperty*>(property);
    if (embedded == nullptr)
        return nullptr;
    CObject* object = embedded->GetEmbedded(background);
    // The embedded object is returned only when it is mixer data; any other class gives null.
    return object->IsKindOf(CMusicMixerData::SGetClassInfo()) ? static_cast<CMusicMixerData*>(object) : nullptr;
}

CMusicMixerData* CMusicPickerNoMusic::GetMixerData(CObject*) {
    return MakeData("!None.ogg", "!None.ogg", "Ambient.ogg");
}

CMusicPickerChooseMusic::CMusicPickerChooseMusic() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMusicPickerChooseMusic::~CMusicPickerChooseMusic() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The chosen song fills both the full and medium slots, so a switch between them shares playback
// through SwitchTo's same-song path.
CMusicMixerData* CMusicPickerChooseMusic::GetMixerData(CObject*) {
    return MakeData(m_MusicToPlay, m_MusicToPlay, GetMusicList().FindOrFatal("Ambient.ogg"));
}
