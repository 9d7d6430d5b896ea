// Settings reads and writes over the platform's INI profile files, and path helpers over fixed-size buffers.
#include "engine/files/Settings.h"

#include "engine/object/CharArray.h"
#include "engine/platform/DiskFile.h"
#include "engine/platform/Profile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// ReadIniFloat formats its default into a buffer of this size and reads at most one character less.
constexpr size_t kFloatChars = 20;

// Removes every marker character and sets hadMarker when one was there; a null text gives "". A
// marker, "a", a marker and "b" give "ab" with hadMarker true.
std::string WithoutMarkers(const char* text, bool* hadMarker = nullptr) {
    std::string clean = text ? text : "";
    const size_t before = clean.size();
    clean.erase(std::remove(clean.begin(), clean.end(), kSettingsMarkerChar), clean.end());
    if (hadMarker)
        *hadMarker = clean.size() != before;
    return clean;
}

// Copies text into a buffer of size characters, terminator included; false (buffer unchanged) when it does not fit.
bool StoreText(char* out, size_t size, const std::string& text) {
    // The terminator counts: "abc" needs 4, so size 4 stores it and size 3 refuses it.
    if (!out || text.size() + 1 > size)
        return false;
    memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// The folder, a "/" unless it is empty or ends in a separator, and the name.
std::string JoinedPath(const char* folder, const char* name) {
    // folder must not be null, which the callers check. "data" with "x.txt" gives "data/x.txt",
    // "data\" keeps its own separator, and "" gives "x.txt".
    std::string joined = folder;
    if (!joined.empty() && !IsPathSeparator(joined.back()))
        joined += '/';
    return joined + name;
}

bool HasWildcard(const char* path) {
    return strpbrk(path, "*?") != nullptr;
}

// A search match that the settings helpers look at: files, not folders, and no names such as "." or ".hidden".
bool IsVisibleFile(const PlatformFoundFile& found) {
    // A leading "." also drops the "." and ".." entries that a search can return.
    return !found.m_IsFolder && found.m_Name[0] != '.';
}

} // namespace

CSettingsLocation::CSettingsLocation(const char* fileName, const char* section) {
    m_FileName[0] = 0;
    m_Section[0] = 0;
    Set(fileName, section);
}

bool CSettingsLocation::Set(const char* fileName, const char* section) {
    // Both lengths are checked before either copy, so a refusal leaves both names as they were;
    // 255 characters fit and 256 do not.
    if (!fileName || !section || strlen(fileName) >= kNameChars || strlen(section) >= kNameChars)
        return false;
    // Either name may be this location's own (SetFileName passes the section back in): memmove allows that.
    memmove(m_FileName, fileName, strlen(fileName) + 1);
    memmove(m_Section, section, strlen(section) + 1);
    return true;
}

bool CSettingsLocation::SetFileName(const char* fileName) {
    return Set(fileName, m_Section);
}

void CSettingsLocation::ReadString(const char* key, CJString& value) const {
    // The buffer starts as the portable form of the current value, cut to 255 characters, and
    // ReadIniString hands it back when the key is missing. The text read is then turned back from
    // portable form into value.
    char buffer[kNameChars];
    buffer[0] = 0;
    const CJString portable = value.ToPortableText();
    strncat(buffer, portable.GetText(), sizeof buffer - 1);
    ReadIniString(m_FileName, m_Section, key, buffer, sizeof buffer);
    value = buffer;
    value.FromPortableText();
}

bool CSettingsLocation::WriteString(const char* section, const char* key, const CJString& value) const {
    return WriteIniString(m_FileName, section, key, value.ToPortableText().GetText());
}

int CSettingsLocation::ReadInt(const char* key, int defaultValue) const {
    return ReadIniInt(m_FileName, m_Section, key, defaultValue);
}

bool CSettingsLocation::ReadBool(const char* key, bool defaultValue) const {
    // Any nonzero integer reads as true, so a stored "2" gives true.
    return ReadInt(key, defaultValue ? 1 : 0) != 0;
}

bool CSettingsLocation::WriteInt(const char* key, int value) const {
    return WriteIniInt(m_FileName, m_Section, key, value);
}

CSettingsLocation& GetSettingsLocation() {
    // Made on the first call. Each caller gets this one object, so a change through Set lasts for
    // the rest of the program.
    static CSettingsLocation location(GetConfigIniName(), "Options");
    return location;
}

const char* GetConfigIniName() {
    return ".\\Config.INI";
}

CJString MakeSettingsFileName(const char* title, bool writable) {
    CJString name;
    if (writable)
        name.Format(".\\\\%s.CFG", title);
    else
        name.Format("%sCD.INI", title);
    return name;
}

int ReadIniInt(const char* file, const char* section, const char* key, int defaultValue) {
    return PlatformReadProfileInt(file, section, key, defaultValue);
}

bool ReadIniBool(const char* file, const char* section, const char* key, bool defaultValue) {
    return ReadIniInt(file, section, key, defaultValue ? 1 : 0) != 0;
}

// Floats are written and read in the "C" locale's form whatever the process locale, so a settings file means
// the same on every machine.
float ReadIniFloat(const char* file, const char* section, const char* key, float defaultValue) {
    char defaultText[kFloatChars];
    // The default is formatted as text so a missing key comes back through the same parse: a
    // default of 1.5 gives "1.5", which reads back as 1.5f. The text read is cut to 19 characters,
    // the width the default was formatted into.
    FormatGeneralFloat(defaultText, sizeof defaultText, defaultValue);
    std::string text = PlatformReadProfileString(file, section, key, defaultText);
    if (text.size() > kFloatChars - 1)
        text.resize(kFloatChars - 1);
    return static_cast<float>(ParseFloatText(text.c_str()));
}

size_t ReadIniString(const char* file, const char* section, const char* key, char* destination, size_t size) {
    if (!destination || size == 0)
        return 0;
    bool markDefault = false;
    // Markers are taken out of the default before the read, so a missing key returns the clean
    // default, and the loop below marks it again.
    const std::string cleanDefault = WithoutMarkers(destination, &markDefault);
    std::string result = PlatformReadProfileString(file, WithoutMarkers(section).c_str(), WithoutMarkers(key).c_str(),
                                                   cleanDefault.c_str());
    // Cutting first keeps the copy within size - 1 characters even when no markers are added.
    if (result.size() > size - 1)
        result.resize(size - 1);

    // With the marker each character takes two bytes, and a pair that would not fit is dropped
    // whole. For size 8 and result "abcd" the room is 7: pairs go in at 0, 2 and 4, the fourth
    // pair would end at 8, so "a", "b" and "c" are stored, each after a marker, and 6 is returned.
    const size_t perChar = markDefault ? 2 : 1;
    size_t stored = 0;
    for (char c : result) {
        if (stored + perChar > size - 1)
            break;
        if (markDefault)
            destination[stored++] = kSettingsMarkerChar;
        destination[stored++] = c;
    }
    destination[stored] = 0;
    return stored;
}

bool WriteIniString(const char* file, const char* section, const char* key, const char* value) {
    if (!file)
        return false;
    // The read-only attribute stays cleared after the write; it is not set back.
    if (IsFileReadOnly(file))
        SetFileReadOnly(file, false);
    // Markers are stripped from section, key and value, so a marked text from ReadIniString is
    // written as its clean text.
    return PlatformWriteProfileString(file, WithoutMarkers(section).c_str(), WithoutMarkers(key).c_str(),
                                      WithoutMarkers(value).c_str());
}

bool WriteIniInt(const char* file, const char* section, const char* key, int value) {
    char text[16];
    // 16 characters hold any 32-bit int; the longest, "-2147483648", has 11.
    snprintf(text, sizeof text, "%d", value);
    return WriteIniString(file, section, key, text);
}

bool WriteIniBool(const char* file, const char* section, const char* key, bool value) {
    return WriteIniInt(file, section, key, value ? 1 : 0);
}

bool WriteIniFloat(const char* file, const char* section, const char* key, float value) {
    char text[kFloatChars + 16];
    FormatGeneralFloat(text, sizeof text, value);
    return WriteIniString(file, section, key, text);
}

bool FindFileExists(const char* pattern) {
    // Any match counts, including folders and names with a leading "."; the visitor returns false
    // at the first match, the same way GetFileWriteTime ends its search.
    return PlatformFindFiles(pattern, [](const PlatformFoundFile&) { return false; }) > 0;
}

// Tries 0, 1, 2 and so on with no upper bound: "shot%03d.bmp" gives "shot000.bmp", then
// "shot001.bmp" while the first exists. A name longer than outSize allows (snprintf reports the
// full length) leaves out empty instead of holding a cut name.
void MakeUnusedFileName(char* out, size_t outSize, const char* format) {
    if (!out || outSize == 0)
        return;
    for (int i = 0;; ++i) {
        const int length = snprintf(out, outSize, format, i);
        if (length < 0 || static_cast<size_t>(length) >= outSize) {
            out[0] = 0;
            return;
        }
        if (!FindFileExists(out))
            return;
    }
}

bool GetFileWriteTime(const char* pattern, uint64_t& time) {
    bool found = false;
    // Returning true passes over folders and dot-names; the first visible match sets time, and
    // returning false ends the search.
    PlatformFindFiles(pattern, [&](const PlatformFoundFile& match) {
        if (!IsVisibleFile(match))
            return true;
        time = match.m_WriteTime;
        found = true;
        return false;
    });
    return found;
}

bool IsAnyFileNewer(const char* pathOrPattern, const char* referenceFile) {
    if (!pathOrPattern)
        return false;
    PlatformFileInfo reference;
    // Without a wildcard the file itself must exist, and a missing reference counts as time 0, so
    // any existing file is then newer.
    if (!HasWildcard(pathOrPattern)) {
        // A missing file is newer than nothing: the reference need not be looked at.
        PlatformFileInfo info;
        return PlatformGetFileInfo(pathOrPattern, info) &&
               info.m_WriteTime > (PlatformGetFileInfo(referenceFile, reference) ? reference.m_WriteTime : 0);
    }
    // The reference time is read once for all matches. newer is set again at each match, but the
    // visitor stops as soon as it is true, so the result tells whether any visible match is newer.
    const uint64_t referenceTime = PlatformGetFileInfo(referenceFile, reference) ? reference.m_WriteTime : 0;
    bool newer = false;
    PlatformFindFiles(pathOrPattern, [&](const PlatformFoundFile& match) {
        newer = IsVisibleFile(match) && match.m_WriteTime > referenceTime;
        return !newer;
    });
    return newer;
}

bool AppendPathComponent(char* path, size_t pathSize, const char* name) {
    // JoinedPath copies path into a string before StoreText writes over it, so the same buffer can
    // be both source and destination.
    return path && name && StoreText(path, pathSize, JoinedPath(path, name));
}

bool JoinPath(char* out, size_t outSize, const char* folder, const char* name) {
    return folder && name && StoreText(out, outSize, JoinedPath(folder, name));
}

// "a/b\c.txt" gives "c.txt", "c.txt" gives itself, and "dir/" gives the empty text at its end.
const char* GetFileNameFromPath(const char* path) {
    if (!path)
        return "In Path Name Null!";
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (IsPathSeparator(*p))
            name = p + 1;
    return name;
}

void CutFileNameFromPath(char* path) {
    // "a/b.txt" becomes "a/", and a bare "b.txt" becomes "".
    if (path)
        path[GetFileNameFromPath(path) - path] = 0;
}

const char* GetFileExtension(const char* path) {
    if (!path)
        return "";
    const char* name = GetFileNameFromPath(path);
    // The dot is looked for only in the name part, so "my.dir/file" has no extension and the end
    // of the text is returned; ".hidden" is all extension.
    const char* dot = strrchr(name, '.');
    return dot ? dot : name + strlen(name);
}

bool ReplaceFileExtension(char* path, size_t pathSize, const char* extension) {
    if (!path || !extension)
        return false;
    // "a/b.txt" with ".bmp" gives "a/b.bmp"; "a/b" also gives "a/b.bmp".
    const size_t start = static_cast<size_t>(GetFileExtension(path) - path);
    return StoreText(path, pathSize, std::string(path, start) + extension);
}

bool DiskFolderExists(const char* folder) {
    // What a search for "*.*" in it finds ("." at least) without listing it: a save beside a thousand files would
    // otherwise read them all.
    return folder != nullptr && GetDiskEntryReadAccess(folder) == EDiskEntryAccess::kReadableFolder;
}

bool IsDiskFileWritable(const char* path) {
    if (!path)
        return false;
    PlatformFileInfo info;
    // An existing file answers by its read-only attribute. A missing bare name counts as writable.
    // For anything else the folder part, separator included, must exist: "saves/x.sav" asks about
    // "saves/".
    if (PlatformGetFileInfo(path, info))
        return !info.m_IsReadOnly;
    const char* name = GetFileNameFromPath(path);
    if (name == path)
        return true;
    return DiskFolderExists(std::string(path, static_cast<size_t>(name - path)).c_str());
}

bool CreateFolderPath(const char* path) {
    if (!path || strlen(path) >= kMaxPathChars)
        return false;
    std::string full = path;
    // Dropping the trailing separator makes "a/b/" and "a/b" name the same last folder.
    if (!full.empty() && IsPathSeparator(full.back()))
        full.pop_back();
    // Each pass creates at least one missing ancestor or ends, so the loop ends.
    for (;;) {
        std::string attempt = full;
        // Components are cut from the end until one creation succeeds. With only "a" on disk,
        // "a/b/c" fails on the first pass and "a/b" is created; the second pass creates "a/b/c"
        // and returns true. When a text with no separator left still fails, the result is false.
        while (!PlatformCreateDirectory(attempt.c_str())) {
            const size_t cut = attempt.find_last_of("/\\");
            if (cut == std::string::npos)
                return false;
            attempt.resize(cut);
        }
        if (attempt == full)
            return true;
    }
}
