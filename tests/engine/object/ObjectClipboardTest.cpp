// Tests of the object and text clipboards: objects copied and pasted in the text object format, the old object
// format, texts travelling as CStringWrappedInAnObject, the two text formats and what a broken clipboard gives.
#include "engine/object/ObjectClipboard.h"
#include "tests/engine/object/ObjectTestClasses.h"

#include "engine/object/ClassInfo.h"
#include "engine/platform/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The bytes stored under a format, or "<none>".
std::string ClipboardBytes(const char* format) {
    // The block returned for a format is freed here with std::free.
    size_t size = 0;
    void* data = PlatformGetClipboardData(format, &size);
    if (data == nullptr)
        return "<none>";
    std::string bytes(static_cast<const char*>(data), size);
    std::free(data);
    return bytes;
}

class ObjectClipboardTest : public testing::Test {
protected:
    // The clipboard is emptied before and after each test, so no test sees another's content.
    void SetUp() override { PlatformEmptyClipboard(); }
    void TearDown() override { PlatformEmptyClipboard(); }
};

TEST_F(ObjectClipboardTest, AnObjectIsCopiedAndPastedAsObjectText) {
    CTestBox box;
    box.SetDefaults();
    box.m_Width = 64;
    box.m_Speed = 0.25f;
    GetObjectClipboard()->CopyObject(&box);
    // The object text goes under "CObject 2.0". The "Text" copy holds the same 62 bytes plus a
    // terminating zero.
    EXPECT_EQ(ClipboardBytes("CObject 2.0"),
              "CTestBox\r\n{\r\n\tCount=3\r\n\tSpeed=0.25\r\n\tVisible=1\r\n\tWidth=64\r\n}\r\n");
    // A text copy of the same object text, with its terminator, for other programs.
    EXPECT_EQ(ClipboardBytes("Text"),
              std::string("CTestBox\r\n{\r\n\tCount=3\r\n\tSpeed=0.25\r\n\tVisible=1\r\n\tWidth=64\r\n}\r\n", 62) +
                  '\0');

    std::unique_ptr<CObject> pasted(GetObjectClipboard()->PasteObject(true));
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->GetClassInfo(), CTestBox::SGetClassInfo());
    EXPECT_TRUE(pasted->IsEqual(box));
    // The clipboard keeps its content for the next paste.
    std::unique_ptr<CObject> again(GetObjectClipboard()->PasteObject(false));
    EXPECT_NE(again, nullptr);
}

TEST_F(ObjectClipboardTest, ClassAndCanPasteFollowTheClassOnTheClipboard) {
    CTestBox box;
    box.SetDefaults();
    GetObjectClipboard()->CopyObject(&box);
    EXPECT_EQ(GetObjectClipboard()->GetClipboardClass(), CTestBox::SGetClassInfo());
    // CanPaste is true for the class on the clipboard and, as expected here, for CTestShape and
    // CObject, but not for CTestOther. With a CTestShape on the clipboard, CTestBox cannot be
    // pasted.
    EXPECT_TRUE(GetObjectClipboard()->CanPaste(CTestBox::SGetClassInfo()));
    EXPECT_TRUE(GetObjectClipboard()->CanPaste(CTestShape::SGetClassInfo()));
    EXPECT_TRUE(GetObjectClipboard()->CanPaste(CObject::SGetClassInfo()));
    EXPECT_FALSE(GetObjectClipboard()->CanPaste(CTestOther::SGetClassInfo()));

    CTestShape shape;
    shape.SetDefaults();
    GetObjectClipboard()->CopyObject(&shape);
    EXPECT_FALSE(GetObjectClipboard()->CanPaste(CTestBox::SGetClassInfo()));
}

TEST_F(ObjectClipboardTest, TheOldObjectFormatIsRead) {
    const std::string text = "CTestOther\r\n{\r\n\tValue=12\r\n}\r\n";
    // Text under the older "CObject" format is read and pasted the same way. It also answers the
    // class query.
    ASSERT_TRUE(PlatformPutClipboardData("CObject", text.data(), text.size()));
    std::unique_ptr<CObject> pasted(GetObjectClipboard()->PasteObject(false));
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->GetClassInfo(), CTestOther::SGetClassInfo());
    EXPECT_EQ(static_cast<CTestOther*>(pasted.get())->m_Value, 12);
    EXPECT_EQ(GetObjectClipboard()->GetClipboardClass(), CTestOther::SGetClassInfo());
}

TEST_F(ObjectClipboardTest, AnEmptyOrBrokenClipboardGivesNothing) {
    // The load source is saved so that each failing paste can be checked to leave it as it was.
    const CJString source = CurrentLoadSource;
    struct Case {
        const char* content; // null: nothing on the clipboard
        bool namesAClass;    // whether the first line names a known class
    };
    const Case cases[] = {{nullptr, false},
                          {"", false},
                          {"CNoSuchClass\r\n{\r\n}\r\n", false},
                          {"CTestBox\r\n{\r\n\tWidth=3\r\n", true},
                          {"CTestBox\r\n{\r\n\t{\r\n}\r\n", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content == nullptr ? "<empty clipboard>" : c.content);
        PlatformEmptyClipboard();
        if (c.content != nullptr)
            PlatformPutClipboardData("CObject 2.0", c.content, std::string(c.content).size());
        EXPECT_EQ(GetObjectClipboard()->PasteObject(true), nullptr);
        // No content, empty content or an unknown class name gives no class, and nothing can be
        // pasted even as CObject.
        if (!c.namesAClass) {
            EXPECT_EQ(GetObjectClipboard()->GetClipboardClass(), nullptr);
            EXPECT_FALSE(GetObjectClipboard()->CanPaste(CObject::SGetClassInfo()));
        } else {
            // The class query reads the class-name line only, so a broken body still names its class.
            EXPECT_EQ(GetObjectClipboard()->GetClipboardClass(), CTestBox::SGetClassInfo());
        }
        EXPECT_EQ(CurrentLoadSource.Compare(source), 0);
    }
}

TEST_F(ObjectClipboardTest, AWrappedStringTravelsAsText) {
    CStringWrappedInAnObject wrapped("abc");
    GetObjectClipboard()->CopyObject(&wrapped);
    // A wrapped string is stored only as terminated text, with no object format. A paste rebuilds
    // a CStringWrappedInAnObject from that text.
    EXPECT_EQ(ClipboardBytes("Text"), std::string("abc\0", 4));
    EXPECT_EQ(ClipboardBytes("CObject 2.0"), "<none>");

    std::unique_ptr<CObject> pasted(GetObjectClipboard()->PasteObject(true));
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->GetClassInfo(), CStringWrappedInAnObject::SGetClassInfo());
    EXPECT_STREQ(static_cast<CStringWrappedInAnObject*>(pasted.get())->m_String.GetText(), "abc");
    // A further paste finds nothing, and no class is reported.
    EXPECT_EQ(GetObjectClipboard()->PasteObject(false), nullptr);
    EXPECT_EQ(GetObjectClipboard()->GetClipboardClass(), nullptr);
}

TEST_F(ObjectClipboardTest, AWrappedStringIsAnObjectOfItsOwn) {
    CStringWrappedInAnObject wrapped("two\nlines");
    CJString description;
    // Describe gives the string itself, line break included.
    wrapped.Describe(description, "a");
    EXPECT_STREQ(description.GetText(), "two\nlines");

    std::unique_ptr<CObject> copy(wrapped.Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(wrapped));
    static_cast<CStringWrappedInAnObject*>(copy.get())->m_String = "other";
    EXPECT_FALSE(copy->IsEqual(wrapped));

    // An instance created by class name starts with an empty string.
    std::unique_ptr<CObject> created(GetClassInfoList()->CreateObject("CStringWrappedInAnObject", nullptr, -1, false));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(static_cast<CStringWrappedInAnObject*>(created.get())->m_String.IsEmpty());
}

TEST_F(ObjectClipboardTest, TextFormatsKeepTheirWidthAndTerminator) {
    CTextClipboard* clipboard = GetTextClipboard();
    CJString text;
    // An empty clipboard gives no text.
    EXPECT_FALSE(clipboard->GetText(text));

    const char16_t latin[] = {u'a', u'\u00e9', 0};
    clipboard->SetText(CJString(latin));
    // "UnicodeText" holds little-endian 16-bit units with a two-byte terminator. Text whose
    // characters all fit in a byte is read back narrow.
    EXPECT_EQ(ClipboardBytes("UnicodeText"), std::string("a\0\xe9\0\0\0", 6));
    ASSERT_TRUE(clipboard->GetText(text));
    EXPECT_FALSE(text.IsWide());
    EXPECT_STREQ(text.GetText(), "a\xe9");

    const char16_t wide[] = {u'x', u'\u20ac', 0};
    // A character above one byte, such as U+20AC, keeps the text wide on reading.
    clipboard->SetText(CJString(wide));
    ASSERT_TRUE(clipboard->GetText(text));
    ASSERT_TRUE(text.IsWide());
    EXPECT_EQ(text.GetLength(), 2);
    EXPECT_EQ(text.GetAt(1), 0x20acu);

    clipboard->SetText(CJString("plain"));
    // Narrow text is stored without a "UnicodeText" block.
    EXPECT_EQ(ClipboardBytes("UnicodeText"), "<none>");
    ASSERT_TRUE(clipboard->GetText(text));
    EXPECT_STREQ(text.GetText(), "plain");
}

TEST_F(ObjectClipboardTest, TextWithoutATerminatorEndsWithItsBlock) {
    // Without a terminator, the text ends where the block ends.
    PlatformPutClipboardData("Text", "abc", 3);
    CJString text;
    ASSERT_TRUE(GetTextClipboard()->GetText(text));
    EXPECT_STREQ(text.GetText(), "abc");
    const char odd[] = {'h', 0, 'i'};
    // Three bytes hold one full 16-bit unit ('h') and half of another. Only "h" is read.
    PlatformPutClipboardData("UnicodeText", odd, sizeof odd);
    ASSERT_TRUE(GetTextClipboard()->GetText(text));
    EXPECT_STREQ(text.GetText(), "h");
}

TEST_F(ObjectClipboardTest, TheTextClipboardKeepsTheLastBlockItFetched) {
    PlatformPutClipboardData("Custom", "xyz", 3);
    size_t size = 0;
    // The format name is matched regardless of case. The test does not free the block it gets
    // back.
    const void* data = GetTextClipboard()->FetchData("custom", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "xyz");
    // An absent format gives null and sets the size to zero.
    EXPECT_EQ(GetTextClipboard()->FetchData("Other", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

} // namespace
