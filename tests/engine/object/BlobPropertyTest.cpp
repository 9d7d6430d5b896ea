// Tests of the blob property: the escaped text lines and their byte examples, round trips of every byte value,
// short blocks, counts that the file cannot hold, copies and the binary form it refuses.
#include "tests/engine/object/PropertyTestThing.h"

#include <gtest/gtest.h>

namespace {

CBlobProperty* Thumbnail() {
    return ThingProperty<CBlobProperty>("Thumbnail");
}

// Writes an object holding these bytes and cuts its text from the Thumbnail line up to the Shape
// line, which the cut relies on coming directly after Thumbnail.
std::string BlobText(const std::vector<uint8_t>& bytes) {
    CPropertyTestThing thing;
    thing.SetDefaults();
    Thumbnail()->SetBytes(&thing, bytes.data(), static_cast<int32_t>(bytes.size()));
    const std::string text = WriteObjectText(thing);
    const size_t begin = text.find("\tThumbnail=");
    const size_t end = text.find("\tShape=");
    return text.substr(begin, end - begin);
}

TEST(BlobProperty, WritesTheCountLineAndEscapedLinesOf81Bytes) {
    // An empty blob writes only the count line, with no block.
    EXPECT_EQ(BlobText({}), "\tThumbnail=0 bytes of binary in ASCII esc\r\n");
    EXPECT_EQ(BlobText({0, 65, 125}), "\tThumbnail=3 bytes of binary in ASCII esc\r\n\t{\r\n\t\t!&A!%\r\n\t}\r\n");
    // Escaped lines hold 81 bytes each, so 100 plain bytes split into 81 and 19.
    EXPECT_EQ(BlobText(std::vector<uint8_t>(100, 65)), "\tThumbnail=100 bytes of binary in ASCII esc\r\n\t{\r\n\t\t" +
                                                           std::string(81, 'A') + "\r\n\t\t" + std::string(19, 'A') +
                                                           "\r\n\t}\r\n");
    EXPECT_EQ(BlobText({33, 123, 255, 32, 10, 126, 200}),
              "\tThumbnail=7 bytes of binary in ASCII esc\r\n\t{\r\n\t\t!\"!$!#!F!0~\xC8\r\n\t}\r\n");
}

// Three passes over all 256 byte values give 768 bytes, and the Sound value written after the blob
// must still read back.
TEST(BlobProperty, EveryByteValueRoundTrips) {
    std::vector<uint8_t> bytes;
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int value = 0; value < 256; ++value)
            bytes.push_back(static_cast<uint8_t>(value));
    CPropertyTestThing thing;
    thing.SetDefaults();
    Thumbnail()->SetBytes(&thing, bytes.data(), static_cast<int32_t>(bytes.size()));
    thing.m_Sound = 3;
    CPropertyTestThing copy;
    ASSERT_TRUE(ReadObjectText(copy, WriteObjectText(thing)));
    ASSERT_EQ(copy.m_ThumbnailSize, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(std::vector<uint8_t>(copy.m_Thumbnail, copy.m_Thumbnail + copy.m_ThumbnailSize), bytes);
    EXPECT_EQ(copy.m_Sound, 3);
    EXPECT_TRUE(copy.IsEqual(thing));
}

TEST(BlobProperty, ShortBlockEndsEarlyAndLeavesTheRestZero) {
    CPropertyTestThing thing;
    // The block holds only two bytes where six are declared; the leading spaces and tab before
    // them are skipped, and the following "Sound" line still reads as 3.
    ASSERT_TRUE(ReadObjectText(thing, "CPropertyTestThing\r\n{\r\nThumbnail=6 bytes of binary in ASCII esc\r\n"
                                      "{\r\n  \tAB\r\n}\r\nSound=Bell\r\n}\r\n"));
    ASSERT_EQ(thing.m_ThumbnailSize, 6);
    EXPECT_EQ(std::vector<uint8_t>(thing.m_Thumbnail, thing.m_Thumbnail + 6),
              (std::vector<uint8_t>{65, 66, 0, 0, 0, 0}));
    EXPECT_EQ(thing.m_Sound, 3);
}

TEST(BlobProperty, CountsTheFileCannotHoldAreReportedWithTheFile) {
    // CurrentLoadSource supplies the file name for the error; a count larger than the text, a
    // negative one and one beyond the int32 range must each fail and leave the blob empty.
    for (const char* count : {"5000000", "-4", "99999999999999"}) {
        CurrentLoadSource = "Levels/Bad.Level";
        const std::string text = std::string("CPropertyTestThing\r\n{\r\nThumbnail=") + count +
                                 " bytes of binary in ASCII esc\r\n{\r\nAB\r\n}\r\n}\r\n";
        CPropertyTestThing thing;
        std::string error;
        EXPECT_FALSE(ReadObjectText(thing, text, true, &error)) << count;
        EXPECT_NE(error.find("Levels/Bad.Level"), std::string::npos) << error;
        EXPECT_NE(error.find("Thumbnail"), std::string::npos) << error;
        EXPECT_EQ(thing.m_ThumbnailSize, 0);
        EXPECT_EQ(thing.m_Thumbnail, nullptr);
    }
}

TEST(BlobProperty, CopiesCompareAndTheBinaryFormIsRefused) {
    CPropertyTestThing a, b;
    const uint8_t bytes[] = {1, 2, 3};
    Thumbnail()->SetBytes(&a, bytes, 3);
    EXPECT_FALSE(Thumbnail()->IsEqual(&a, &b, Thumbnail()));
    // CopyValue gives b its own buffer (the pointers differ), so changing b's bytes afterwards
    // does not change a.
    Thumbnail()->CopyValue(&b, &a, Thumbnail());
    EXPECT_TRUE(Thumbnail()->IsEqual(&a, &b, Thumbnail()));
    EXPECT_NE(a.m_Thumbnail, b.m_Thumbnail);
    b.m_Thumbnail[2] = 4;
    EXPECT_FALSE(Thumbnail()->IsEqual(&a, &b, Thumbnail()));

    // The blob writes nothing in the binary form, and a binary read of it fails.
    EXPECT_EQ(WritePropertyBinary(*Thumbnail(), a), "");
    EXPECT_FALSE(ReadPropertyBinary(*Thumbnail(), b, std::string("\x03\x00\x00\x00", 4)));
    Thumbnail()->SetDefault(&a);
    EXPECT_EQ(a.m_Thumbnail, nullptr);
    EXPECT_EQ(a.m_ThumbnailSize, 0);
}

} // namespace
