// Small values that the program keeps outside its settings file, under a key path and a value name, for the
// current user or for the whole installation. They live in INI files of our own: the user's in
// "$XDG_CONFIG_HOME/caromble/CurrentUser.ini" (else "~/.config/..."), the installation's in "LocalMachine.ini"
// in the program's folder; the key path is the section and the value name the key.
#pragma once

#include "engine/object/JString.h"

#include <cstdint>
#include <string>

// The user's non-empty value first, else the installation's; found tells whether one was taken.
CJString ReadRegistryString(const char* subKey, const char* valueName, bool* found);
// Written for the installation, or for the user when that fails; false when neither could be written.
bool WriteRegistryString(const char* subKey, const char* valueName, const char* text);
// Both are read into one result, so the installation's value wins when both exist.
uint32_t ReadRegistryDword(const char* subKey, const char* valueName, bool* found);
bool WriteRegistryDword(const char* subKey, const char* valueName, uint32_t value);

// The two files (tests and tools look at them).
std::string GetUserRegistryFile();
std::string GetMachineRegistryFile();
