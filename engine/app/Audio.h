// Audio definitions: the objects game code plays instead of sound files. A definition plays one sound, changes
// the play parameters (pitch, volume) and passes them on to another definition, or picks one definition of a
// set in order, shuffled or at random. All live in the audio array, made from the "*.Audio.txt" object files
// and one automatic definition per file of the sound list, and are played by index or by name.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"

#include <cstdint>

class CSound;

// What a play asks for; every modifier passes on a changed copy.
struct CAudioPlayParameters {
    float m_Pitch = 1.0f;  // multiplies the recorded sample rate
    float m_Volume = 1.0f; // 1 as recorded, 0 silent; more than 1 plays as 1
    float m_Pan = 0.0f;    // -1 left, 0 centre, 1 right
};

class CAudio : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The sound started (by a CAudioSound, at the end of the chain), or null.
    virtual CSound* Play(const CAudioPlayParameters& parameters) = 0;
    // The object editor of any definition offers "Play", which plays it with the default parameters.
    void AddEditorButtons(CJWindow* page) override;
    void PlayWithDefaults();
};

// Plays one item of the sound list.
class CAudioSound : public CAudio {
public:
    CAudioSound();
    ~CAudioSound() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters& parameters) override;

    int32_t m_SoundIndex = 0;
    // Made by the audio array for a sound file, not read from a file of its own.
    bool m_Automatic = false;
};

class CAudioAdjustFrequency : public CAudio {
public:
    CAudioAdjustFrequency();
    ~CAudioAdjustFrequency() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters& parameters) override;

    int32_t m_AudioIndex = 0;
    float m_PitchRatio = 1.0f;
};

class CAudioRandomFrequency : public CAudio {
public:
    CAudioRandomFrequency();
    ~CAudioRandomFrequency() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters& parameters) override;

    int32_t m_AudioIndex = 0;
    float m_LowerPitchRatio = 1.0f;
    float m_HigherPitchRatio = 1.0f;
};

class CAudioAdjustVolume : public CAudio {
public:
    CAudioAdjustVolume();
    ~CAudioAdjustVolume() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters& parameters) override;

    int32_t m_AudioIndex = 0;
    float m_Volume = 1.0f;
};

class CAudioRandomVolume : public CAudio {
public:
    CAudioRandomVolume();
    ~CAudioRandomVolume() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters& parameters) override;

    int32_t m_AudioIndex = 0;
    float m_LowerVolumeRatio = 1.0f;
    float m_HigherVolumeRatio = 1.0f;
};

// A set of definitions (indexes into the audio array).
class CAudioSet : public CAudio {
public:
    CAudioSet();
    ~CAudioSet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CPropertyArray<int32_t> m_AudioIndexSet;
};

// Plays the set's entries one after the other.
class CAudioSeriesFromSet : public CAudioSet {
public:
    CAudioSeriesFromSet();
    ~CAudioSeriesFromSet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters& parameters) override;
    // Called at the start of every round through the set.
    virtual void Reshuffle();

    uint32_t m_NextSetIndex = 0;

protected:
    // Whether a round was started before (the first round has no entry that ended a previous one).
    bool m_PlayedOnce = false;
};

// A new random order for every round; a round never starts with the entry that ended the one before.
class CAudioShuffledFromSet : public CAudioSeriesFromSet {
public:
    CAudioShuffledFromSet();
    ~CAudioShuffledFromSet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Reshuffle() override;
};

// Picks an entry at random every time.
class CAudioRandomFromSet : public CAudioSet {
public:
    CAudioRandomFromSet();
    ~CAudioRandomFromSet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters& parameters) override;
};

struct CAudioFileExtension {
    static const char* GetFileExtensions() { return "Audio.txt"; }
};

class CAudioArray : public CObjectArrayTemplate<CAudio, CAudioFileExtension> {
public:
    // How deep definitions may lead to one another while playing; a chain that goes deeper (one that leads back
    // to itself) plays nothing.
    static constexpr int kMaxPlayDepth = 16;

    // Plays the definition; index 0 and indexes past the end play nothing.
    CSound* PlayByIndex(int index, const CAudioPlayParameters& parameters = CAudioPlayParameters());
    // A name that is not found plays nothing.
    CSound* PlayByName(const char* name, const CAudioPlayParameters& parameters = CAudioPlayParameters());

    // The name without its extension ("Bounce.wav" finds "Bounce"), then the list's own search.
    int Find(const CJString& name, int hint = -1) override;
    int Find(const char* name, int hint = -1) override;
    // Scans the folder now and adds a definition for every sound file that has none of its name.
    void Declare(const char* listName, const char* folderSpecification, uint32_t flags) override;
    // Automatic definitions have no file to come back from, so they stay loaded.
    void Unload(int index) override;

    // A missing sound is silence: the game plays on without it.
    bool CanDoWithoutItems() override { return true; }
    bool HasItemAction() override { return true; }
    const char* GetItemActionText() override { return "Play"; }
    void DoItemAction(int index) override { PlayByIndex(index); }
    void DoItemActionForwarded(int index) override { DoItemAction(index); }

    // Adds the automatic definitions for the sound list's items and sorts the list.
    void AddSoundDefinitions();

private:
    bool HasItemNamed(const CJString& name);
};

CAudioArray& GetAudioArray();
