// Tests of broadcasting messages to the game plug-ins.
#include "engine/object/GamePlugIn.h"

#include "engine/object/Message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Logs its one-letter name each time a message reaches it, so the log records the order of asking,
// and claims only the ping message, and only when built with handles set.
class CRecordingPlugIn : public CGamePlugIn {
public:
    CRecordingPlugIn(std::string *log, char name, bool handles) : m_Log(log), m_Name(name), m_Handles(handles) {}
    bool OnMessage(CMessage &message) override {
        *m_Log += m_Name;
        return m_Handles && message.IsNamed("GamePlugInTest Ping");
    }

private:
    std::string *m_Log;
    char m_Name;
    bool m_Handles;
};

TEST(GamePlugInTest, BroadcastAsksEveryPlugInInOrder) {
    const size_t before = GetGamePlugInList().GetCount();
    std::string log;
    auto *a = new CRecordingPlugIn(&log, 'a', false);
    auto *b = new CRecordingPlugIn(&log, 'b', true);
    auto *c = new CRecordingPlugIn(&log, 'c', false);
    CMessage ping("GamePlugInTest Ping");
    EXPECT_TRUE(BroadcastToGamePlugIns(ping));
    // All three are asked even though b claims the ping, so a claim does not stop the broadcast;
    // the log follows the order in which the plug-ins were made.
    EXPECT_EQ(log, "abc");
    CMessage other("GamePlugInTest Other");
    EXPECT_FALSE(BroadcastToGamePlugIns(other));

    // Plug-ins leave the list in any order; each removes its own entry.
    delete b;
    log.clear();
    // With b gone nobody claims the ping, so the broadcast now reports false.
    EXPECT_FALSE(BroadcastToGamePlugIns(ping));
    EXPECT_EQ(log, "ac");
    delete a;
    delete c;
    EXPECT_EQ(GetGamePlugInList().GetCount(), before);
}

} // namespace
