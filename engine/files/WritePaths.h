// Where the game writes: the one place that makes a writable path. The game's folder holds its shipped data.
// While that folder can be written (a build folder, a copy in the home folder) what the game writes goes there,
// beside the data. Where it cannot (an installed copy), what the game writes goes to the user's own folders:
// caches (the "Cache" folder) to $XDG_CACHE_HOME/caromble, everything else (settings, "Stats.dat", user round
// sets) to $XDG_DATA_HOME/caromble, each defaulting as the XDG rules say; the shipped data is then only read.
// The file layer asks this service for every relative path it writes and looks for a written copy before the
// shipped file, so callers keep naming their files as before ("Stats.dat", "Cache/Seq/Spin.Sequence").
#pragma once

#include <string>

// Decides once, at start-up, for the current folder (the game's own). False when the game's folder cannot be
// written and no user folder can be made either: the game cannot start then.
bool SetUpWritePaths();

// True while writes go to the user's folders instead of the game's.
bool AreWritesRedirected();

// Where the game writes a path of its data, relative to the game's folder ("/" or "\", a leading "./" allowed):
// the path as given while writes are not redirected; otherwise the same path under the user's data folder, or
// under the user's cache folder for a path in the "Cache" folder. An absolute path comes back as it is.
std::string GetWritePath(const char* path);

// Where on disk the file that GetWritePath names lies, as a message names it to the player: an absolute path
// ("/" separators; a relative one is in the current folder, the game's), in the letter case found on disk.
std::string GetWritePathOnDisk(const char* path);

// The copy of a relative data path that the game wrote to the user's folders (its letter case resolved), or
// empty when writes are not redirected or there is none. The file layer reads it before the shipped file.
std::string FindWrittenCopy(const char* path);

// Sends writes to the given folders (absolute; made when missing), or, with both null, back to the game's
// folder. SetUpWritePaths uses it; tests call it directly.
void RedirectWrites(const char* dataFolder, const char* cacheFolder);
