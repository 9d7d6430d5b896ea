// Where the program lives: the host executable's path and folder, and making that folder current so that
// the game finds its data beside it.
#pragma once

#include "engine/object/JString.h"

CJString GetModulePath();
// The folder with its trailing separator (a backslash, or else a slash, ends it).
CJString GetModuleFolder();
bool SetCurrentDirectoryToModule();
