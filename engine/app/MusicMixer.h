// The music of a round: a song in three mixes (full, medium, ambient) played looping on a stream of its own, with
// cross-fades to another mix or song when the game asks for another slot, never more often than once per switch
// time. Music pickers, chosen per level, say which songs fill the three slots.
#pragma once

#include "engine/object/ListProperty.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <memory>

class CSoundStream;

// A list property over the music list: the editor shows song names and files store them.
class CMusicMixerSongListProperty : public CListProperty {
public:
    CMusicMixerSongListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                const char* defaultItemName = nullptr);
    CProperty* Clone() const override;
};

class CMusicMixerData : public CObject {
public:
    static constexpr int kSlotCount = 3;

    CMusicMixerData();
    ~CMusicMixerData() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    float m_SecondsToSwitch = 5.0f;
    // Music-list indexes of the full mix, the medium mix and the ambient song.
    int32_t m_Songs[kSlotCount] = {};
};

class CMusicMixer : public CObject {
public:
    CMusicMixer();
    ~CMusicMixer() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Takes the data's songs (noting which slots changed) and switch time, then switches to the slot now or keeps
    // the current one.
    void SetSongs(const CMusicMixerData& data, bool switchNow, int slot);
    void SetSongIndex(int slot, int32_t index);
    int32_t GetSongIndex(int slot) const;
    // True when the request was taken (perhaps for later, while a cross-fade runs).
    bool SwitchTo(int slot);
    // Once per frame.
    void Update(float seconds);

    CSoundStream& GetStream() { return *m_Stream; }
    int GetCurrentSlot() const { return m_CurrentSlot; }
    int GetRequestedSlot() const { return m_RequestedSlot; }
    float GetElapsed() const { return m_Elapsed; }
    const CMusicMixerData& GetMixerData() const { return m_MixerData; }

    float m_Elapsed = 0.0f;
    CMusicMixerData m_MixerData;
    int32_t m_CurrentSlot = 0;
    int32_t m_RequestedSlot = 0;
    uint8_t m_Changed[CMusicMixerData::kSlotCount] = {};

private:
    std::unique_ptr<CSoundStream> m_Stream;
    bool m_MasterKnown = false;
    int32_t m_Master = 0;
};

// The mixer, made on first use; the sound device's shutdown callbacks delete it.
CMusicMixer* GetMusicMixer();

class CMusicPicker : public CObject {
public:
    CMusicPicker();
    ~CMusicPicker() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The songs for a round on the background (may be null); the picker keeps data it made until the next request.
    virtual CMusicMixerData* GetMixerData(CObject* background) = 0;

protected:
    // Keeps the data as the one returned last.
    CMusicMixerData* Keep(CMusicMixerData* data);
    // New data with a 3-second switch time; the names must be in the music list (else the not-found report).
    CMusicMixerData* MakeData(const char* full, const char* medium, const char* ambient);
    CMusicMixerData* MakeData(int32_t full, int32_t medium, int32_t ambient);

    std::unique_ptr<CMusicMixerData> m_Data;
};

// The "Music Tracks" of the background definition.
class CMusicPickerDefault : public CMusicPicker {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CMusicMixerData* GetMixerData(CObject* background) override;
};

// "!None.ogg" in the first two slots and "Ambient.ogg" in the third.
class CMusicPickerNoMusic : public CMusicPicker {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CMusicMixerData* GetMixerData(CObject* background) override;
};

// The chosen song in the first two slots and "Ambient.ogg" in the third.
class CMusicPickerChooseMusic : public CMusicPicker {
public:
    CMusicPickerChooseMusic();
    ~CMusicPickerChooseMusic() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CMusicMixerData* GetMixerData(CObject* background) override;

    int32_t m_MusicToPlay = 0;
};
