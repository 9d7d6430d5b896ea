// Tests of the platform clipboard: a put empties it, formats match without regard to case, and every get hands
// out a copy of its own.
#include "engine/platform/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Get(const char* format) {
    size_t size = 99;
    void* data = PlatformGetClipboardData(format, &size);
    if (data == nullptr) {
        EXPECT_EQ(size, 0u);
        return "<none>";
    }
    std::string bytes(static_cast<const char*>(data), size);
    std::free(data);
    return bytes;
}

TEST(PlatformClipboard, APutReplacesWhateverWasThere) {
    PlatformEmptyClipboard();
    EXPECT_EQ(Get("Text"), "<none>");
    ASSERT_TRUE(PlatformPutClipboardData("Text", "one\0", 4));
    EXPECT_EQ(Get("TEXT"), std::string("one\0", 4));
    ASSERT_TRUE(PlatformPutClipboardData("CObject 2.0", "two", 3));
    // Putting "CObject 2.0" dropped the "Text" block, so a put clears every format, not just its
    // own.
    EXPECT_EQ(Get("Text"), "<none>");
    EXPECT_EQ(Get("cobject 2.0"), "two");
    // A prefix of a stored format name does not match; the whole name is compared.
    EXPECT_EQ(Get("CObject"), "<none>");
    EXPECT_EQ(Get(nullptr), "<none>");
    PlatformEmptyClipboard();
    EXPECT_EQ(Get("CObject 2.0"), "<none>");
}

TEST(PlatformClipboard, EmptyBlocksAndBadArguments) {
    ASSERT_TRUE(PlatformPutClipboardData("Empty", nullptr, 0));
    EXPECT_EQ(Get("Empty"), "");
    EXPECT_FALSE(PlatformPutClipboardData("Bad", nullptr, 5));
    EXPECT_FALSE(PlatformPutClipboardData(nullptr, "x", 1));
    EXPECT_EQ(Get("Empty"), "");
    PlatformEmptyClipboard();
}

TEST(PlatformClipboard, EachGetIsAnIndependentCopy) {
    ASSERT_TRUE(PlatformPutClipboardData("Text", "abc", 3));
    char* first = static_cast<char*>(PlatformGetClipboardData("Text", nullptr));
    ASSERT_NE(first, nullptr);
    first[0] = 'z';
    std::free(first);
    EXPECT_EQ(Get("Text"), "abc");
    PlatformEmptyClipboard();
}

} // namespace
