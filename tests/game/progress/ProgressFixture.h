// A fixture for the progress tests: a program folder of its own (where "Stats.dat", "Levelsets.dat" and
// "Rounds/" live) with a data folder "Data" inside, the game's lists declared on it, a stand-in level class with
// the level object's text properties, and a list of such levels as the shared round list. Every test starts with
// no statistics, no summary cache and no decisions left over from the one before.
#pragma once

#include "engine/files/File.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the level object offers the round sets: "Author", "Note 1" and "Source".
class CTestLevel : public CObject {
public:
    CTestLevel();
    ~CTestLevel() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_Author[2];
    CJString m_Note1[2];
    CJString m_Source;
};

struct CTestLevelExtension {
    static const char* GetFileExtensions() { return "Caromble"; }
};

class CTestLevelList : public CObjectArrayTemplate<CTestLevel, CTestLevelExtension> {};

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file below the program folder, its folders made.
    void Put(const std::string& name, const std::string& bytes) const;
    std::string Get(const std::string& name) const;
    bool Exists(const std::string& name) const;
    std::string Path(const std::string& name) const { return m_Root + "/" + name; }
    // A file in the data folder's "Resources".
    void PutResource(const std::string& name, const std::string& bytes) const { Put("Data/Resources/" + name, bytes); }
    // A user-made round set of that many levels in "Data/Resources/<name>.CarombleZ".
    void PutUserMadeSet(const std::string& name, int rounds, const std::string& note1 = "") const;
    // A game type file "<name>.GameType.txt".
    void PutGameType(const std::string& name, bool allowsLocked) const;
    // Declares every list on the folders as they are now (call after putting files).
    void DeclareLists();

    std::string m_Root;
    CTestLevelList m_Levels;
    std::vector<std::string> m_Told;
};
