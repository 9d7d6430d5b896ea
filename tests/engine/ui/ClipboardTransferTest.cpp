// The clipboard transfers: a block put under a format comes back whole under the same name in any case, a format
// never stored gives nothing, and a new block replaces the clipboard's contents.
#include "engine/ui/ClipboardTransfer.h"
#include "engine/platform/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(ClipboardTransferTest, ABlockComesBackWholeUnderItsFormat) {
    const uint8_t bytes[] = {1, 0, 2, 0, 255, 7};
    ASSERT_TRUE(CopyToClipboard("Caromble Test Format", bytes, sizeof bytes));
    size_t count = 0;
    std::unique_ptr<uint8_t[]> back(PasteFromClipboard("caromble test format", &count));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(count, sizeof bytes);
    EXPECT_EQ(std::memcmp(back.get(), bytes, sizeof bytes), 0);
}

TEST(ClipboardTransferTest, TextIsTheStandardTextFormat) {
    ASSERT_TRUE(CopyToClipboard("TEXT", "hello", 6));
    size_t count = 0;
    std::unique_ptr<uint8_t[]> back(PasteFromClipboard("Text", &count));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(count, 6u);
    EXPECT_STREQ(reinterpret_cast<const char*>(back.get()), "hello");
}

TEST(ClipboardTransferTest, AMissingFormatGivesNothing) {
    ASSERT_TRUE(CopyToClipboard("Text", "x", 2));
    size_t count = 99;
    EXPECT_EQ(PasteFromClipboard("Caromble Never Stored", &count), nullptr);
    EXPECT_EQ(count, 0u);
    // Storing empties the clipboard first, so the earlier format is gone too.
    ASSERT_TRUE(CopyToClipboard("Caromble Other", "y", 2));
    EXPECT_EQ(PasteFromClipboard("Text", nullptr), nullptr);
}

} // namespace
