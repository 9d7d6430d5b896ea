// The settings file and the plain-disk file helpers: which file holds the settings, how numbers and texts are
// stored in it, that a write always reaches a read-only settings file, and how paths are split and joined. All
// of it works on 8-bit text and disk paths; archives and the data folder belong to the file layer.
#pragma once

#include "engine/object/JString.h"
#include "engine/platform/FileSystem.h"

#include <cstddef>
#include <cstdint>

// Paths handed to these helpers fit fixed buffers of this many characters, terminator included.
inline constexpr size_t kMaxPathChars = 260;

// The character with this code marks texts specially for the settings functions; it never reaches the file.
inline constexpr char kSettingsMarkerChar = 1;

// Which file and section settings are read from and written to.
class CSettingsLocation {
public:
    static constexpr size_t kNameChars = 256; // terminator included

    CSettingsLocation(const char *fileName, const char *section);

    // Each refuses (false, nothing changed) a name that does not fit kNameChars.
    bool Set(const char *fileName, const char *section);
    bool SetFileName(const char *fileName);

    const char *GetFileName() const { return m_FileName; }
    const char *GetSection() const { return m_Section; }

    // The string's current value is the default; texts with characters above 255 are stored in their portable
    // form, so they survive the 8-bit file. Reads at most 255 characters.
    void ReadString(const char *key, CJString &value) const;
    bool WriteString(const char *section, const char *key, const CJString &value) const;
    int ReadInt(const char *key, int defaultValue) const;
    // The key read as an integer with the default 0 or 1: whether it is not 0.
    bool ReadBool(const char *key, bool defaultValue) const;
    // Written as a decimal integer in this location's section (a bool writes 0 or 1).
    bool WriteInt(const char *key, int value) const;

private:
    char m_FileName[kNameChars];
    char m_Section[kNameChars];
};

// The settings location of the whole program: ".\Config.INI", section "Options", until the engine start-up
// chooses the product's own file.
CSettingsLocation &GetSettingsLocation();

const char *GetConfigIniName();
// ".\\<title>.CFG" when the install folder is writable, else "<title>CD.INI".
CJString MakeSettingsFileName(const char *title, bool writable);

int ReadIniInt(const char *file, const char *section, const char *key, int defaultValue);
bool ReadIniBool(const char *file, const char *section, const char *key, bool defaultValue);
float ReadIniFloat(const char *file, const char *section, const char *key, float defaultValue);
// The destination's current content is the default. A default holding the marker character gets every
// character of the result preceded by one. The destination holds at most size - 1 characters and is always
// terminated. Returns the number of bytes stored before the terminator.
size_t ReadIniString(const char *file, const char *section, const char *key, char *destination, size_t size);

// Every write clears the file's read-only attribute first and leaves it cleared.
bool WriteIniInt(const char *file, const char *section, const char *key, int value);
bool WriteIniBool(const char *file, const char *section, const char *key, bool value);
bool WriteIniFloat(const char *file, const char *section, const char *key, float value);
bool WriteIniString(const char *file, const char *section, const char *key, const char *value);

// Disk searches: patterns may hold "*" and "?" in their last component.
bool FindFileExists(const char *pattern);
// Formats the one-integer format with 0, 1, 2... into out until no file answers to the name.
void MakeUnusedFileName(char *out, size_t outSize, const char *format);
// The last-write time of the first match that is neither a folder nor named with a leading "."; false when none.
bool GetFileWriteTime(const char *pattern, uint64_t &time);
// Whether the file (or any match of the pattern) was written after the reference file; a missing reference
// counts as oldest.
bool IsAnyFileNewer(const char *pathOrPattern, const char *referenceFile);

// Path text. The functions that write into a buffer refuse (false, buffer unchanged) a result that does not fit.
bool AppendPathComponent(char *path, size_t pathSize, const char *name);
bool JoinPath(char *out, size_t outSize, const char *folder, const char *name);
// The part after the last "\" or "/"; "In Path Name Null!" for a null path.
const char *GetFileNameFromPath(const char *path);
// Ends the path where its file-name part begins, keeping the folder's trailing separator.
void CutFileNameFromPath(char *path);
// The last "." of the file-name part, or the end of the text when the name has none.
const char *GetFileExtension(const char *path);
// Overwrites the extension (or appends at the end) with extension, which brings its own ".".
bool ReplaceFileExtension(char *path, size_t pathSize, const char *extension);

bool DiskFolderExists(const char *folder);
// An existing file that is not read-only, or a missing one whose folder exists.
bool IsDiskFileWritable(const char *path);
// Creates the folder and any missing parents from the top down; false when nothing had to be (or could be)
// created.
bool CreateFolderPath(const char *path);
