// The music player over the streaming core and the music list.
#include "engine/app/MusicStream.h"

#include "engine/app/SoundDevice.h"
#include "engine/app/SoundFileList.h"
#include "engine/files/FileSearch.h"

namespace {

// This is the single player. It is null before the first GetMusicStream call and again after the
// sound device shuts down.
CMusicStream* g_MusicStream = nullptr;

// The stream is shut down before the player is deleted. The pointer is cleared so GetMusicStream
// can create a new player later.
void DeleteMusicStream() {
    if (g_MusicStream) {
        g_MusicStream->Shutdown();
        delete g_MusicStream;
        g_MusicStream = nullptr;
    }
}

} // namespace

CMusicStream::CMusicStream() {
    CFileSearchSpec spec;
    spec.SetFolder("Music/");
    spec.AddExtension("wav");
    spec.AddExtension("ogg");
    // Only .wav and .ogg files from "Music/" are listed, in shuffled order. That list is the order
    // in which later tracks follow one another.
    GetMusicList().Scan(spec, CFileList::kOrderShuffled);
}

CMusicStream::~CMusicStream() = default;

void CMusicStream::SetTrack(const char* name) {
    // A null name becomes an empty name, and a longer name is cut to 255 characters. Even an empty
    // name switches the player on.
    m_PendingTrack = name ? std::string(name).substr(0, 255) : std::string();
    m_Enabled = true;
}

void CMusicStream::Start() {
    m_Stream.Pump();
    const int32_t volume = m_MusicVolume;
    // When the player is off or muted it is stopped, and nothing else is applied in this call.
    if (!m_Enabled || volume <= kMutedMusicVolume) {
        if (m_Stream.IsPlaying())
            m_Stream.Stop();
        return;
    }
    // A pending track that arrives while another plays goes to PlayTrack. PlayTrack keeps the
    // current track only if it has the same name.
    if (m_Stream.IsPlaying() && !m_PendingTrack.empty()) {
        const std::string name = m_PendingTrack;
        m_PendingTrack.clear();
        PlayTrack(name.c_str());
    }
    if (!m_Stream.IsPlaying()) {
        m_Stream.SetVolume(volume);
        const std::string name = m_PendingTrack;
        m_PendingTrack.clear();
        // An empty pending name passes null, and PlayTrack then takes the next track in the list.
        PlayTrack(name.empty() ? nullptr : name.c_str());
        // If nothing could be played, the volume is set to muted. Later Start calls then return at
        // the mute check instead of retrying on every update.
        if (!m_Stream.IsPlaying())
            m_MusicVolume = kMutedMusicVolume;
    }
    if (m_Stream.GetVolume() != volume)
        m_Stream.SetVolume(volume);
}

void CMusicStream::Advance(float) {
    Start();
}

bool CMusicStream::PlayTrack(const char* name) {
    CSoundFileList& list = GetMusicList();
    // Asking for the track already playing returns true without restarting it. Any other name
    // stops the current track first.
    if (name != nullptr && *name != 0 && m_Stream.IsPlaying()) {
        const int wanted = list.Find(name);
        const char* current = list.GetCurrent();
        if (wanted != -1 && current != nullptr && CJString(current).CompareNoCase(list.GetItemNameString(wanted)) == 0)
            return true;
        m_Stream.Stop();
    }
    if (m_Stream.IsPlaying())
        return true;
    if (list.GetCount() == 0)
        return false;
    // A name found only through an alias or the other extension is handed out under its real name.
    const int wanted = name ? list.Find(name) : -1;
    // Passing null lets the list pick its next track itself.
    const char* path = list.GetNextFullPath(wanted != -1 ? list.GetItemName(wanted) : nullptr);
    if (path == nullptr)
        return false;
    const std::string copy = path;
    return m_Stream.PlayFile(copy.c_str(), 0, false);
}

CMusicStream* GetMusicStream() {
    if (g_MusicStream == nullptr) {
        g_MusicStream = new CMusicStream;
        GetSoundDevice()->AddShutdownCallback(&DeleteMusicStream);
    }
    return g_MusicStream;
}
