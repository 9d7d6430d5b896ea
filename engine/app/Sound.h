// One sound effect: a whole decoded sound file in a buffer of the mixer, loaded on first use, with its own level,
// pan and rate. A sound asked to play while it still plays hands the request to a duplicate that shares its
// samples; duplicates form a chain, at most one new one per sound and frame, and are reused once finished.
#pragma once

#include "engine/app/SoundReader.h"
#include "engine/object/MemoryPool.h"

#include <cstdint>
#include <memory>

class CAudioBuffer;

class CSound : public CPooledClassBase {
public:
    enum : uint32_t {
        kFlagLooping = 0x8,
        kFlagLoaded = 0x10,
    };
    enum : uint32_t { kPlayUseCopy = 0x1 };

    CSound() = default;
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Back to the empty state (pending name and pending copy source stay).
    virtual void Init();
    // Becomes a duplicate sharing the source's samples; false when that must wait for the source to load.
    virtual bool CopyFrom(CSound* source) = 0;
    // Starts the sound (bit 0 of flags: let a duplicate play when this sound still plays).
    virtual bool Play(uint32_t flags);
    // A final attenuation in hundredths of a decibel for the buffer; true when a buffer exists.
    virtual bool SetVolume(int32_t attenuation) = 0;
    // True when accepted (also for a rate outside 100..100000 Hz, which is ignored).
    virtual bool SetFrequency(int32_t hz);
    // -10000 (left) .. 10000 (right); true when changed.
    virtual bool SetPan(int32_t pan);
    // True when the sound was playing.
    virtual bool Stop();
    // Releases the samples, any pending load and the chain of duplicates.
    virtual bool Unload();
    virtual bool IsPlaying() = 0;
    // Decodes a file into a new buffer; true on success.
    virtual bool Load(const char* fileName, uint32_t openFlags) = 0;

    // Loads now, or with deferred only remembers the file for the first use.
    bool LoadFile(const char* fileName, bool looping, bool deferred, uint32_t openFlags);
    // Performs a pending load or copy.
    void EnsureLoaded();
    // Stores the level and applies the effective attenuation (master offset and effects factor included).
    void SetLevel(int32_t level);
    // A sound that may be started now: this one, a duplicate, or null.
    CSound* GetAvailableCopy();
    void SetLooping(bool looping);
    bool IsLooping() const { return (m_Flags & kFlagLooping) != 0; }
    bool IsLoaded() const { return (m_Flags & kFlagLoaded) != 0; }
    int32_t GetBaseFrequency();
    int32_t GetCurrentFrequency() const { return m_CurrentFrequency; }
    void SetListIndex(int32_t index) { m_ListIndex = index; }
    int32_t GetListIndex() const { return m_ListIndex; }
    int32_t GetLevel() const { return m_Level; }
    int32_t GetPan() const { return m_Pan; }
    int32_t GetDataSize() const { return m_DataSize; }
    CSound* GetNextCopy() const { return m_NextCopy; }
    const char* GetPendingFileName() const { return m_PendingFileName.get(); }
    bool HasPendingWork() const { return m_PendingFileName || m_PendingCopySource; }
    // True when playing; otherwise the sound leaves the playing list.
    bool IsPlayingElseRemove();

    // The device's playing list is linked through its sounds.
    CSound* m_NextPlaying = nullptr;

protected:
    // Starts the buffer from its beginning.
    virtual void StartBuffer() = 0;
    virtual void StopBuffer() = 0;
    virtual bool ApplyFrequency(int32_t hz) = 0;
    virtual void ApplyPan(int32_t pan) = 0;
    virtual bool HasBuffer() const = 0;
    virtual void ReleaseBuffer() = 0;
    // Takes over every state field of the source, as a duplicate does before its own fields are reset.
    void TakeStateFrom(const CSound& source);

    int32_t m_DataSize = 0;
    std::unique_ptr<char[]> m_PendingFileName;
    CSound* m_PendingCopySource = nullptr;
    uint32_t m_Flags = 0;
    int32_t m_CurrentFrequency = 22050;
    uint32_t m_CopyStamp = 0;
    CSound* m_NextCopy = nullptr;
    int32_t m_RecordedFrequency = 22050;
    int32_t m_Pan = 0;
    int32_t m_ListIndex = -1;
    int32_t m_Level = 0;
};

// A sound in a buffer of the platform mixer.
class CSoundSdl : public CSound {
public:
    CSoundSdl();
    ~CSoundSdl() override;

    void Init() override;
    bool CopyFrom(CSound* source) override;
    bool Play(uint32_t flags) override;
    bool SetVolume(int32_t attenuation) override;
    bool IsPlaying() override;
    bool Load(const char* fileName, uint32_t openFlags) override;

    CAudioBuffer* GetBuffer() const { return m_Buffer.get(); }
    const CWaveFormat& GetFormat() const { return m_Format; }

protected:
    void StartBuffer() override;
    void StopBuffer() override;
    bool ApplyFrequency(int32_t hz) override;
    void ApplyPan(int32_t pan) override;
    bool HasBuffer() const override { return m_Buffer != nullptr; }
    void ReleaseBuffer() override;

private:
    std::unique_ptr<CAudioBuffer> m_Buffer;
    CWaveFormat m_Format;
};
