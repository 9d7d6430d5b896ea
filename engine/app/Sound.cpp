// Sounds: deferred loading, the effective attenuation, the play decision with its channel limit and duplicates,
// and the sound over a buffer of the platform mixer.
#include "engine/app/Sound.h"

#include "engine/app/SoundDevice.h"
#include "engine/files/File.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/platform/sdl/AudioOutput.h"

#include <algorithm>
#include <cstring>

namespace {

// The copy includes the terminating zero and belongs to the returned pointer.
std::unique_ptr<char[]> CopyText(const char* text) {
    const size_t length = std::strlen(text);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length + 1);
    return copy;
}

} // namespace

CSound::~CSound() = default;

// The flags are cleared, which drops both the loaded and the looping bits. The pending name, copy
// source and list index are left as they are.
void CSound::Init() {
    m_CurrentFrequency = 22050;
    m_RecordedFrequency = 22050;
    m_Flags = 0;
    m_Level = 0;
    m_DataSize = 0;
    m_CopyStamp = 0;
    m_NextCopy = nullptr;
    m_NextPlaying = nullptr;
    m_Pan = 0;
}

// Only the settings are copied here. The buffer and the copy and playing links are not.
void CSound::TakeStateFrom(const CSound& source) {
    m_DataSize = source.m_DataSize;
    m_Flags = source.m_Flags;
    m_CurrentFrequency = source.m_CurrentFrequency;
    m_CopyStamp = source.m_CopyStamp;
    m_RecordedFrequency = source.m_RecordedFrequency;
    m_Pan = source.m_Pan;
    m_ListIndex = source.m_ListIndex;
    m_Level = source.m_Level;
}

// Every load begins by stopping and resetting the sound. With deferred set, only the name and the
// looping flag are kept until EnsureLoaded needs the data.
bool CSound::LoadFile(const char* fileName, bool looping, bool deferred, uint32_t openFlags) {
    Stop();
    Init();
    if (deferred) {
        // The name may be the pending name itself.
        std::unique_ptr<char[]> name = CopyText(fileName);
        m_PendingFileName = std::move(name);
        SetLooping(looping);
        return true;
    }
    // After an immediate load, the pending work is cleared first, so the SetLevel, SetPan and
    // SetFrequency calls below do not start a load again. Frequency returns to the file's own
    // rate.
    if (!Load(fileName, openFlags))
        return false;
    m_Flags |= kFlagLoaded;
    SetLooping(looping);
    m_PendingFileName.reset();
    m_PendingCopySource = nullptr;
    SetLevel(0);
    SetPan(0);
    SetFrequency(m_RecordedFrequency);
    return true;
}

void CSound::EnsureLoaded() {
    if (m_PendingFileName) {
        static CPerformanceMonitor monitor("LoadingSoundAndDecompressing");
        CPerformanceMonitorSpan span(monitor);
        // The name is moved out before loading, so the nested LoadFile, which calls SetLevel and
        // then EnsureLoaded, finds nothing pending.
        const std::unique_ptr<char[]> name = std::move(m_PendingFileName);
        if (!LoadFile(name.get(), IsLooping(), false, 0)) {
            // A file that cannot be read leaves the sound empty for good; it is not read again on every use.
            m_PendingFileName.reset();
        }
    }
    // CopyFrom resets looping, level and pan, so this sound's own values are saved first and
    // restored afterwards.
    if (m_PendingCopySource) {
        CSound* source = m_PendingCopySource;
        source->EnsureLoaded();
        const bool looping = IsLooping();
        const int32_t pan = m_Pan;
        const int32_t level = m_Level;
        m_PendingCopySource = nullptr;
        CopyFrom(source);
        // A source that still has pending work (it failed to load) leaves this one pending again; give up.
        m_PendingCopySource = nullptr;
        SetLooping(looping);
        SetLevel(level);
        SetPan(pan);
    }
}

// This is a worked example of the level calculation. A level of -500 and a master of -1000 give
// -1500. With sfx volume 0.5, that becomes (-1500 + 3333) * 0.5 - 3333 = -2416.5, which the cast
// cuts to -2416.
void CSound::SetLevel(int32_t level) {
    m_Level = level;
    EnsureLoaded();
    CSoundDevice* device = GetSoundDevice();
    const int32_t total = std::clamp(level + device->GetMasterVolume(), -10000, 0);
    const int32_t audible = total + 3333;
    const float scaled = static_cast<float>(static_cast<float>(audible) * device->GetSfxVolume());
    SetVolume(static_cast<int32_t>(static_cast<double>(scaled) - 3333.0));
}

bool CSound::Play(uint32_t flags) {
    static CPerformanceMonitor monitor("PlaySound");
    CPerformanceMonitorSpan span(monitor);
    CSoundDevice* device = GetSoundDevice();
    // The sound is first taken off the playing list, so the channel count below does not include
    // it.
    device->RemoveFromPlayingList(this);
    // A sound that is not started again but goes on playing stays counted against the channel limit and is
    // stopped with the others.
    const auto keepListedWhilePlaying = [&] {
        if (IsPlaying())
            device->AddToPlayingList(this);
        return false;
    };
    // At the channel limit the sound is not started. If it is still playing, it stays listed.
    if (device->CountPlaying() >= device->GetMixingChannels())
        return keepListedWhilePlaying();
    EnsureLoaded();
    // A sound that is already playing with kPlayUseCopy plays a chained copy instead of
    // restarting. This call returns false even when the copy starts.
    if ((flags & kPlayUseCopy) && IsPlaying()) {
        static CPerformanceMonitor copyMonitor("PlaySoundCopy");
        CPerformanceMonitorSpan copySpan(copyMonitor);
        CSound* copy = GetAvailableCopy();
        keepListedWhilePlaying();
        if (copy != nullptr && copy != this)
            copy->Play(flags);
        return false;
    }
    // A looping sound that is already playing is left running, not restarted.
    if (IsLooping() && IsPlaying())
        return keepListedWhilePlaying();
    if (!HasBuffer())
        return false;
    // The level is reapplied, so master or sfx volume changes made since the last play take
    // effect. StartBuffer then plays from the start.
    SetLevel(m_Level);
    device->AddToPlayingList(this);
    StartBuffer();
    return true;
}

bool CSound::SetFrequency(int32_t hz) {
    EnsureLoaded();
    // The result is false only when the rate is unchanged or there is no buffer. A rate outside
    // 100 to 100000, such as 50, is ignored but still returns true.
    if (hz == m_CurrentFrequency || !HasBuffer())
        return false;
    if (hz >= 100 && hz <= 100000 && ApplyFrequency(hz))
        m_CurrentFrequency = hz;
    return true;
}

bool CSound::SetPan(int32_t pan) {
    EnsureLoaded();
    // The pan is cached, so setting the same value again never reaches the buffer.
    if (pan == m_Pan)
        return false;
    m_Pan = pan;
    ApplyPan(pan);
    return true;
}

// The sound is always taken off the playing list. The result tells whether it had been playing.
bool CSound::Stop() {
    const bool playing = IsPlaying();
    GetSoundDevice()->RemoveFromPlayingList(this);
    if (playing)
        StopBuffer();
    return playing;
}

bool CSound::Unload() {
    const bool result = Stop();
    // A pending name that has a memory file buffer has that buffer deleted as well.
    if (m_PendingFileName && FindMemoryFileBuf(m_PendingFileName.get()) != nullptr)
        DeleteMemoryFileBuf(m_PendingFileName.get());
    m_PendingFileName.reset();
    m_PendingCopySource = nullptr;
    // The link is cleared before DeleteSound, so this sound no longer points to the copy being
    // deleted.
    if (m_NextCopy != nullptr) {
        CSound* copy = m_NextCopy;
        m_NextCopy = nullptr;
        GetSoundDevice()->DeleteSound(copy);
    }
    ReleaseBuffer();
    return result;
}

CSound* CSound::GetAvailableCopy() {
    static CPerformanceMonitor monitor("Sound_GetAnAvailableCopy");
    CPerformanceMonitorSpan span(monitor);
    CSoundDevice* device = GetSoundDevice();
    // The frame stamp lets each sound in the chain answer at most once per device frame. A second
    // request in the same frame gets null.
    if (m_CopyStamp >= device->GetFrameCounter())
        return nullptr;
    m_CopyStamp = device->GetFrameCounter();
    // At the channel limit this returns the sound itself, and Play then starts nothing because the
    // copy is the same sound.
    if (device->CountPlaying() >= device->GetMixingChannels())
        return this;
    if (!IsPlaying()) {
        device->RemoveFromPlayingList(this);
        return this;
    }
    // Copies are created only when needed. For example, with A playing and a chain A to B, an idle
    // B is returned; if B also plays, a C is created after it.
    if (m_NextCopy == nullptr) {
        CSound* copy = device->CreateSound();
        // A copy that fails is deleted, and this sound answers instead.
        if (!copy->CopyFrom(this)) {
            device->DeleteSound(copy);
            return this;
        }
        m_NextCopy = copy;
    }
    return m_NextCopy->GetAvailableCopy();
}

void CSound::SetLooping(bool looping) {
    if (looping)
        m_Flags |= kFlagLooping;
    else
        m_Flags &= ~kFlagLooping;
}

int32_t CSound::GetBaseFrequency() {
    EnsureLoaded();
    return m_RecordedFrequency;
}

bool CSound::IsPlayingElseRemove() {
    // A sound that has finished playing is dropped from the playing list, which frees its channel
    // for the limit in Play.
    if (IsPlaying())
        return true;
    GetSoundDevice()->RemoveFromPlayingList(this);
    return false;
}

// ---------------------------------------------------------------------------------------------------------------

CSoundSdl::CSoundSdl() {
    // The qualified call makes sure this class's Init runs, which also resets the format.
    CSoundSdl::Init();
}

CSoundSdl::~CSoundSdl() = default;

void CSoundSdl::Init() {
    CSound::Init();
    m_Format = CWaveFormat();
}

void CSoundSdl::ReleaseBuffer() {
    m_Buffer.reset();
}

bool CSoundSdl::Load(const char* fileName, uint32_t openFlags) {
    static CPerformanceMonitor monitor("SoundLaod");
    CPerformanceMonitorSpan span(monitor);
    // Without audio output, nothing is loaded and the sound stays empty.
    if (!GetSoundDevice()->HasOutput())
        return false;
    m_Buffer.reset();
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(fileName, openFlags));
    if (!reader)
        return false;
    reader->GetFormat(m_Format);
    // The decoded size sets the buffer size. A negative size is clamped to 0.
    m_DataSize = reader->GetDecodedSize();
    m_Buffer = CAudioOutput::Get().GetMixer().CreateBuffer(m_Format.m_Channels, m_Format.m_BitsPerSample,
                                                           m_Format.m_SamplesPerSec,
                                                           static_cast<uint32_t>(std::max(m_DataSize, 0)));
    if (!m_Buffer)
        return false;
    uint8_t* first = nullptr;
    uint8_t* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    // The whole buffer is locked, and the decoded data is read into the first region. The reader
    // is closed before the buffer is unlocked.
    if (!m_Buffer->Lock(0, m_Buffer->GetSize(), &first, &firstBytes, &second, &secondBytes)) {
        m_Buffer.reset();
        return false;
    }
    reader->Read(first, static_cast<int32_t>(firstBytes));
    reader.reset();
    m_Buffer->Unlock();
    m_Buffer->SetFrequency(m_Format.m_SamplesPerSec);
    m_Buffer->SetVolume(0);
    m_Buffer->SetPan(0);
    // Both the current and the recorded frequency come from the file's sample rate. SetFrequency
    // and GetBaseFrequency compare against these.
    m_CurrentFrequency = m_RecordedFrequency = static_cast<int32_t>(m_Format.m_SamplesPerSec);
    return true;
}

bool CSoundSdl::CopyFrom(CSound* source) {
    static CPerformanceMonitor monitor("Sound_Copy");
    CPerformanceMonitorSpan span(monitor);
    if (!GetSoundDevice()->HasOutput() || source == nullptr || source == this)
        return false;
    // A source that is still pending is recorded, and false is returned. EnsureLoaded finishes the
    // copy later.
    if (source->HasPendingWork()) {
        m_PendingCopySource = source;
        return false;
    }
    // The sound is wiped and takes the source's settings. Then the data size, links and stamp are
    // cleared, so the copy neither joins the source's chain nor claims its data size.
    Unload();
    Init();
    TakeStateFrom(*source);
    m_DataSize = 0;
    m_NextCopy = nullptr;
    m_NextPlaying = nullptr;
    m_CopyStamp = 0;
    CSoundSdl* sdlSource = static_cast<CSoundSdl*>(source);
    m_Format = sdlSource->m_Format;
    if (sdlSource->m_Buffer)
        m_Buffer = sdlSource->m_Buffer->Duplicate();
    if (m_Buffer) {
        // The duplicate starts from this sound's own settings, not from whatever the source played with.
        m_Buffer->SetPan(0);
        m_Buffer->SetFrequency(static_cast<uint32_t>(m_CurrentFrequency));
    }
    const int32_t level = m_Level;
    // The cached pan is set to 0, matching the buffer's pan set above. The level is reapplied,
    // looping is turned off, and the frequency returns to the recorded rate.
    m_Pan = 0;
    SetLevel(level);
    SetLooping(false);
    EnsureLoaded();
    SetFrequency(m_RecordedFrequency);
    return m_Buffer != nullptr;
}

bool CSoundSdl::Play(uint32_t flags) {
    if (!GetSoundDevice()->HasOutput())
        return false;
    return CSound::Play(flags);
}

bool CSoundSdl::SetVolume(int32_t attenuation) {
    if (!m_Buffer)
        return false;
    // An attenuation of -3333 or lower is replaced with silence. For example, -3333 is silent
    // while -3332 is passed on.
    m_Buffer->SetVolume(attenuation > -3333 ? attenuation : CAudioBuffer::kSilence);
    return true;
}

bool CSoundSdl::IsPlaying() {
    return m_Buffer && m_Buffer->IsPlaying();
}

void CSoundSdl::StartBuffer() {
    // The buffer is rewound to 0, so a replay always starts from the beginning. Looping follows
    // the sound's flag.
    m_Buffer->SetCurrentPosition(0);
    m_Buffer->Play(IsLooping());
}

void CSoundSdl::StopBuffer() {
    if (m_Buffer)
        m_Buffer->Stop();
}

bool CSoundSdl::ApplyFrequency(int32_t hz) {
    return m_Buffer && m_Buffer->SetFrequency(static_cast<uint32_t>(hz));
}

void CSoundSdl::ApplyPan(int32_t pan) {
    if (m_Buffer)
        m_Buffer->SetPan(pan);
}
