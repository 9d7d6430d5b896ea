// The game's start-up checks and chores that stand apart from the game object: the start-up record check, the
// move of old level files to the current extension, whether this is a shipped installation, and the
// distribution-channel picture.
#pragma once

#include "engine/object/JString.h"

#include <memory>

class CFrame;
struct CHostStartupInfo;

// The fatal text for a start-up record that is not ours ("EXE/DLL Mismatch": no record, or a tag other than
// "CarombleStartupInfo") or whose application name is not the product's ("EXE/DATA Mismatch"; not checked when
// productName is null); null when the record is fine. The tag is read no further than its terminator.
const char* CheckStartupRecord(const CHostStartupInfo* info, const char* productName);

// Renames every "*.CarombleEW" of the folder to "*.CarombleZ" (the suffix only). A file whose new name exists
// already is left alone and logged. Answers the number of files renamed.
int RenameOldLevelFiles(const char* folder);

// Whether "Credits.txt" is in the data folder, as in a shipped installation.
bool IsCreditsFilePresent();

// The distribution channel's splash picture "Channel.jpg" from the data folder (never the working folder), or
// null when there is none.
std::unique_ptr<CFrame> LoadChannelImage();

// Shows the fatal box titled "Fatal error" and ends the process with -1 when the record kept by the entry point
// fails CheckStartupRecord against the product name (null: not compared).
void CheckStartupInfoOrExit(const char* productName);
