// The start-up record that the host executable hands to StartGame. The application title comes first; the tag
// lets the library check that the record is one of ours.
#pragma once

struct CHostStartupInfo {
    const char* m_ApplicationTitle; // Windows-1252, NUL-terminated
    const char* m_Tag;              // "CarombleStartupInfo"
    const char* m_CommandLine;      // the host's arguments joined with spaces, arguments with spaces quoted
    const char* m_DistributionChannel = nullptr; // who distributed this copy; null or empty when unknown
};

inline constexpr const char* kHostStartupInfoTag = "CarombleStartupInfo";

extern "C" __attribute__((visibility("default"))) int StartGame(const CHostStartupInfo* info);
