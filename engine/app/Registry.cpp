// Values are stored as text: strings as they are, numbers in decimal. A missing file or key reads as absent.
#include "engine/app/Registry.h"

#include "engine/files/Settings.h"
#include "engine/files/WritePaths.h"
#include "engine/platform/Profile.h"

#include <cstdlib>
#include <string>

namespace {

// Marks a value that is not there; no stored value holds it.
constexpr const char* kAbsent = "\x01";

// The marker comes back only when the key is missing, so an empty stored string still counts as
// present.
bool ReadValue(const std::string& file, const char* subKey, const char* valueName, std::string& value) {
    value = PlatformReadProfileString(file.c_str(), subKey, valueName, kAbsent);
    return value != kAbsent;
}

// Numbers are parsed as decimal, and text after the digits is ignored: "12abc" reads as 12. Text
// with no digits is rejected. So is "-1", because strtoull wraps it to a value above 32 bits.
bool ParseDword(const std::string& text, uint32_t& value) {
    char* end = nullptr;
    unsigned long long number = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str() || number > 0xFFFFFFFFull)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

} // namespace

// XDG_CONFIG_HOME is used first, then HOME with "/.config", then the current folder. The folder is
// created on every call, so the file's directory always exists before a read or write.
std::string GetUserRegistryFile() {
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    else
        folder = '.';
    folder += "/caromble";
    CreateFolderPath(folder.c_str());
    return folder + "/CurrentUser.ini";
}

std::string GetMachineRegistryFile() {
    return GetWritePath("LocalMachine.ini");
}

CJString ReadRegistryString(const char* subKey, const char* valueName, bool* found) {
    std::string value;
    for (const std::string& file : {GetUserRegistryFile(), GetMachineRegistryFile()}) {
        // An empty user value is skipped, so the installation's value is used in its place.
        if (ReadValue(file, subKey, valueName, value) && !value.empty()) {
            if (found)
                *found = true;
            return CJString(value.c_str());
        }
    }
    if (found)
        *found = false;
    return CJString("");
}

bool WriteRegistryString(const char* subKey, const char* valueName, const char* text) {
    // The || only tries the user file when writing the installation file fails.
    return PlatformWriteProfileString(GetMachineRegistryFile().c_str(), subKey, valueName, text) ||
           PlatformWriteProfileString(GetUserRegistryFile().c_str(), subKey, valueName, text);
}

uint32_t ReadRegistryDword(const char* subKey, const char* valueName, bool* found) {
    uint32_t result = 0;
    bool any = false;
    std::string value;
    // The loop does not stop at the first hit. A value that fails to parse is ignored, so a user
    // value of "7" with an installation value of "x" gives 7.
    for (const std::string& file : {GetUserRegistryFile(), GetMachineRegistryFile()}) {
        uint32_t number = 0;
        if (ReadValue(file, subKey, valueName, value) && ParseDword(value, number)) {
            result = number;
            any = true;
        }
    }
    if (found)
        *found = any;
    return result;
}

bool WriteRegistryDword(const char* subKey, const char* valueName, uint32_t value) {
    // The number is written as decimal text through the string path, so it goes to the same file
    // WriteRegistryString would pick.
    std::string text = std::to_string(value);
    return WriteRegistryString(subKey, valueName, text.c_str());
}
