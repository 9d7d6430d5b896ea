// libcaromble.so is made of the engine's and the game's libraries, linked whole so that every class registers
// itself; this file is its only source of its own. The library exports StartGame alone (CarombleLibrary.map).
#include "engine/app/HostStartupInfo.h"
