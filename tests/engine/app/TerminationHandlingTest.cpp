// SIGTERM and SIGINT end the game promptly at any moment, a long load included, and lose nothing saved. Each case
// runs in a child process (a death test): the handler and the object reader's hook are the child's alone.
#include "engine/app/TerminationHandling.h"

#include "engine/files/File.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"
#include "engine/platform/DurableFile.h"
#include "engine/platform/TerminationSignals.h"
#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// An object whose "Signal" line sends the process that signal while it is being read: the signal arrives in the
// middle of a load.
class CSignallingThing : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream&) override {
        if (name.CompareNoCase("Signal") == 0)
            std::raise(std::atoi(value.GetText()));
        return true;
    }
};

IMPLEMENT_CLASS_INFO(CSignallingThing, CObject::SGetClassInfo(), 1.0f, false, nullptr);

bool ReadThing(const std::string& text) {
    CMemFileBuf memory(const_cast<char*>(text.data()), text.size(), false);
    CObject* object = CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, nullptr);
    delete object;
    return object != nullptr;
}

// A load of many objects in which the signal arrives while the first is read; a load that reaches its end says so
// with exit status 0.
[[noreturn]] void LoadWithSignalInTheMiddle(int signal) {
    InstallTerminationHandling();
    ReadThing("CSignallingThing\r\n{\r\nSignal=" + std::to_string(signal) + "\r\nAfter=1\r\n}\r\n");
    for (int i = 0; i < 100000; ++i)
        ReadThing("CSignallingThing\r\n{\r\nAfter=1\r\n}\r\n");
    std::fprintf(stderr, "the load went on to its end\n");
    std::_Exit(0);
}

} // namespace

TEST(TerminationHandlingDeathTest, ASignalDuringALongLoadEndsTheProcessAtTheNextObjectAndKeepsWhatWasSaved) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTestFolder folder;
    const std::string saved = folder.Path("Stats.dat");
    ASSERT_TRUE(WriteFileDurably(saved.c_str(), "saved before the load", 21, nullptr, nullptr));
    for (int signal : {SIGTERM, SIGINT}) {
        // Before the handling, the load ran to its end whatever signal came (the signal waited for a main loop
        // turn that a load never makes).
        EXPECT_EXIT(LoadWithSignalInTheMiddle(signal), testing::ExitedWithCode(128 + signal), "") << signal;
        EXPECT_EQ(folder.ReadFile("Stats.dat"), "saved before the load");
    }
}

TEST(TerminationHandlingDeathTest, OneSignalIsNotedForTheMainLoopAndASecondEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstallTerminationHandling();
            std::raise(SIGTERM);
            // Noted, not acted on: the main loop closes the game as its close button does.
            if (GetTerminationSignal() != SIGTERM)
                std::_Exit(1);
            std::raise(SIGINT);
            std::_Exit(2);
        },
        testing::ExitedWithCode(128 + SIGINT), "");
}
