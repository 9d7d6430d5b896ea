// Points the statistics at a fresh temporary folder while a test runs: the profile is read from and saved there (at
// exit too), never in the working folder. Afterwards the instance is dropped unsaved and the folder is "." again.
#pragma once

#include "game/progress/Stats.h"
#include "tests/TestFolder.h"

class CStatsFolderScope {
public:
    CStatsFolderScope() {
        CStats::DiscardInstance();
        CStats::SetFolder(m_Folder.GetPath().c_str());
    }
    ~CStatsFolderScope() {
        CStats::DiscardInstance();
        CStats::SetFolder(".");
    }
    CStatsFolderScope(const CStatsFolderScope&) = delete;
    CStatsFolderScope& operator=(const CStatsFolderScope&) = delete;

private:
    CTestFolder m_Folder;
};
