// Start-up checks and chores of the game.
#include "game/app/CarombleStartup.h"

#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/object/Diagnostics.h"
#include "engine/platform/ExclusiveFile.h"
#include "engine/platform/FileSystem.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The old and current level extensions; a rename swaps only this tail of the name.
constexpr char kOldLevelSuffix[] = ".CarombleEW";
constexpr char kLevelSuffix[] = ".CarombleZ";

// True only when the text is longer than the suffix, so a name that is nothing but the suffix does
// not count; the tail is compared ignoring case.
bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() > n && CJString(text.c_str() + text.size() - n).CompareNoCase(suffix) == 0;
}

} // namespace

const char* CheckStartupRecord(const CHostStartupInfo* info, const char* productName) {
    if (info == nullptr || info->m_Tag == nullptr)
        return "EXE/DLL Mismatch";
    // The expected tag with its terminator is 20 bytes; a shorter tag differs at its own terminator, where the
    // comparison stops.
    const char* expected = kHostStartupInfoTag;
    for (size_t i = 0; i <= std::strlen(expected); ++i) {
        if (info->m_Tag[i] != expected[i])
            return "EXE/DLL Mismatch";
    }
    if (productName != nullptr) {
        // A record without an application title is compared as an empty text.
        const char* title = info->m_ApplicationTitle ? info->m_ApplicationTitle : "";
        if (std::strcmp(title, productName) != 0)
            return "EXE/DATA Mismatch";
    }
    return nullptr;
}

int RenameOldLevelFiles(const char* folder) {
    // All names are gathered first, so the renames happen only after the search has finished.
    std::vector<std::string> names;
    const std::string pattern = std::string(folder) + "/*" + kOldLevelSuffix;
    PlatformFindFiles(pattern.c_str(), [&](const PlatformFoundFile& found) {
        if (!found.m_IsFolder)
            names.push_back(found.m_Name);
        // Answering true lets the search go on to the next entry.
        return true;
    });
    int renamed = 0;
    for (const std::string& name : names) {
        // The suffix is checked again here, ignoring case, so only names that really end in it
        // (with something before it) are renamed.
        if (!EndsWithNoCase(name, kOldLevelSuffix))
            continue;
        const std::string from = std::string(folder) + "/" + name;
        // For example "Moon.CarombleEW" becomes "Moon.CarombleZ" in the same folder.
        const std::string to =
            std::string(folder) + "/" + name.substr(0, name.size() - std::strlen(kOldLevelSuffix)) + kLevelSuffix;
        // Never replace a level saved under the current extension (in any case of its letters).
        PlatformFileInfo existing;
        // Starting at kExists sends an existing target to the "exists already" message without
        // trying the rename.
        EExclusiveCreateResult result = EExclusiveCreateResult::kExists;
        if (!PlatformGetFileInfo(to.c_str(), existing))
            result = RenameExclusive(from.c_str(), to.c_str());
        if (result == EExclusiveCreateResult::kCreated) {
            ++renamed;
        } else if (result == EExclusiveCreateResult::kExists) {
            CJString message;
            message.Format("Not renaming %s: %s exists already", from.c_str(), to.c_str());
            PrintLoadingMessage(message);
        } else {
            CJString message;
            message.Format("Could not rename %s to %s", from.c_str(), to.c_str());
            PrintLoadingMessage(message);
        }
    }
    return renamed;
}

bool IsCreditsFilePresent() {
    return PlatformFileExists(MakeDataPath("Credits.txt", 0).c_str());
}

std::unique_ptr<CFrame> LoadChannelImage() {
    const std::string path = MakeDataPath("Channel.jpg", 0);
    // No channel picture is no error: the caller just gets null.
    if (path.empty() || !PlatformFileExists(path.c_str()))
        return nullptr;
    auto frame = std::make_unique<CFrame>();
    // A file that cannot be read, or reads to a frame without pixels, also gives null.
    if (!ReadJPEGFile(frame.get(), path.c_str(), FILE_ABSOLUTE | FILE_QUIET) || frame->GetPixels() == nullptr)
        return nullptr;
    return frame;
}

void CheckStartupInfoOrExit(const char* productName) {
    // A null answer means the record passed, and start-up goes on.
    if (const char* problem = CheckStartupRecord(GetHostStartupInfo(), productName)) {
        FatalDataError("Fatal error", problem);
        std::exit(-1);
    }
}
