// The caromble executable: builds the start-up record (the application title first, the record's tag, the
// command line passed through, the distribution channel the build was made for) and runs the game in
// libcaromble.so, returning its result as the exit status.
#include "engine/app/HostStartupInfo.h"

#include <string>

#ifndef CAROMBLE_DISTRIBUTION_CHANNEL
#define CAROMBLE_DISTRIBUTION_CHANNEL ""
#endif

namespace {

// The arguments as one command line; arguments holding white space or nothing are quoted.
std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (!line.empty())
            line += ' ';
        if (argument.empty() || argument.find_first_of(" \t\r\n") != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    std::string commandLine = JoinArguments(argc, argv);
    CHostStartupInfo info{"Caromble", kHostStartupInfoTag, commandLine.c_str(), CAROMBLE_DISTRIBUTION_CHANNEL};
    return StartGame(&info);
}
