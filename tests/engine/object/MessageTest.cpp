// Tests of message ids by name.
#include "engine/object/Message.h"

#include <gtest/gtest.h>

namespace {

// Ids are handed out in order of first use, so a name never seen before gets the list's current
// count as its id. This holds only if no other code has used these names before the test runs.
TEST(MessageTest, IdsAreGivenByFirstUseWithoutRegardToCase) {
    const int count = GetMessageNameList().GetCount();
    const int id = GetMessageId("MessageTest Triggered");
    EXPECT_EQ(id, count);
    // Lookup ignores case, so the upper-case spelling finds the same id instead of taking a new
    // one.
    EXPECT_EQ(GetMessageId("MESSAGETEST TRIGGERED"), id);
    // The second new name takes the next id, count + 1.
    EXPECT_EQ(GetMessageId("MessageTest Other"), count + 1);
    EXPECT_STREQ(GetMessageName(id).GetText(), "MessageTest Triggered");
    // Ids that no message has have no name.
    for (int stray : {-1, GetMessageNameList().GetCount(), 1 << 30})
        EXPECT_STREQ(GetMessageName(stray).GetText(), "") << stray;

    // Building a message from a name of any case gives the same id as GetMessageId, and the
    // message starts with m_Handled false.
    CMessage byName("messagetest triggered");
    EXPECT_EQ(byName.GetId(), id);
    EXPECT_FALSE(byName.m_Handled);
    EXPECT_TRUE(byName.IsNamed("MessageTest TRIGGERED"));
    EXPECT_FALSE(byName.IsNamed("MessageTest Other"));
    EXPECT_STREQ(CMessage(id).GetName().GetText(), "MessageTest Triggered");
}

TEST(MessageTest, KindsCarryTheirIdAndPayload) {
    // A message kind is named after its class and carries its own payload fields. Here the second
    // argument lands in m_Index.
    CItemAddedToVirtualArrayMessage added(nullptr, 3);
    EXPECT_TRUE(added.IsNamed("CItemAddedToVirtualArrayMessage"));
    EXPECT_EQ(added.m_Index, 3);
    EXPECT_EQ(added.GetId(), CItemAddedToVirtualArrayMessage::GetClassMessageId());

    // CMessagePlus gets its id through the same case-insensitive name lookup and stores the given
    // value in m_Value.
    CMessagePlus<float> plus("MessageTest Value", 2.5f);
    EXPECT_EQ(plus.m_Value, 2.5f);
    EXPECT_EQ(plus.GetId(), GetMessageId("messagetest value"));
}

} // namespace
