// Object files whose objects nest deeper than the readers allow are refused with an error, never read by
// recursion until the stack runs out.
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Object.h"
#include "engine/object/PObjectProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A chain link whose one property, Next, holds another CNestingLink, so each link's block nests
// inside the block of the one before it.
class CNestingLink : public CObject {
public:
    CNestingLink() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CNestingLink() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CObject* m_Next = nullptr;
};

namespace {
void RegisterLink() {
    CNestingLink::SGetClassInfo()->AddProperty(new CPObjectProperty("Next", PROPERTY_MEMBER(CNestingLink, m_Next),
                                                                    CNestingLink::SGetClassInfo(), kPropertyNormal));
}
} // namespace

IMPLEMENT_CLASS_INFO(CNestingLink, nullptr, 1.0f, false, RegisterLink);

namespace {

// Builds depth nested blocks: the class line and a brace, then depth - 1 "Next=" openings, then
// depth closing braces; depth 2, for example, gives one Next line and two closing braces.
std::string Chain(int depth) {
    std::string text = "CNestingLink\r\n{\r\n";
    for (int i = 1; i < depth; ++i)
        text += "Next=CNestingLink\r\n{\r\n";
    for (int i = 0; i < depth; ++i)
        text += "}\r\n";
    return text;
}

CObject* Read(const std::string& text, CJString& error) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
    // Silent, so a refused file shows up as a null object, with the stream's error message copied
    // out below.
    stream.SetSilent(true);
    CObject* object = ReadObjectFromStream(stream);
    error = stream.GetErrorMessage();
    return object;
}

// Frees the chain in a loop: Next is taken and cleared before each delete, so every link is
// deleted by this loop, one at a time, however long the chain; null does nothing.
void DeleteChain(CObject* object) {
    while (object != nullptr) {
        auto* link = static_cast<CNestingLink*>(object);
        CObject* next = link->m_Next;
        link->m_Next = nullptr;
        delete link;
        object = next;
    }
}

TEST(ObjectNestingTest, FilesUpToTheLimitReadAndDeeperOnesAreRefused) {
    CJString error;
    CObject* read = Read(Chain(kMaxObjectNestingDepth), error);
    EXPECT_NE(read, nullptr) << error.GetText();
    EXPECT_TRUE(error.IsEmpty()) << error.GetText();
    DeleteChain(read);

    read = Read(Chain(100000), error);
    EXPECT_EQ(read, nullptr);
    EXPECT_NE(std::string(error.GetText()).find("nested too deeply"), std::string::npos) << error.GetText();
    DeleteChain(read);
}

} // namespace
