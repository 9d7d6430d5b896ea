// Objects that own objects of their own kind, read from files that nest them far too deep: every reader stops
// at a fixed depth with an error (recorded in a silent stream) instead of running out of stack.
#include "engine/files/BlockStream.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Object.h"
#include "engine/object/PObjectProperty.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

// A node whose Child property points to another object, so a chain of nodes is written as objects
// nested one inside another, one level per node.
class CNestingNode : public CObject {
public:
    CNestingNode() { ConstructPropertyMembers(SGetClassInfo()); }
    ~CNestingNode() override { DestroyPropertyMembers(SGetClassInfo()); }
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CObject* m_Child = nullptr;
    int32_t m_Level = 0;
};

namespace {
void RegisterNestingNode() {
    CClassInfo* info = CNestingNode::SGetClassInfo();
    info->AddProperty(
        new CIntProperty("Level", PROPERTY_MEMBER(CNestingNode, m_Level), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CPObjectProperty("Child", PROPERTY_MEMBER(CNestingNode, m_Child), info));
}
} // namespace

IMPLEMENT_CLASS_INFO(CNestingNode, nullptr, 1.0f, false, RegisterNestingNode);

namespace {

// Links depth nodes through m_Child, numbering levels from 0 at the top, so depth 3 gives levels
// 0, 1 and 2; any depth below 2 yields a single node.
std::unique_ptr<CNestingNode> MakeChain(int depth) {
    auto top = std::make_unique<CNestingNode>();
    CNestingNode* node = top.get();
    for (int i = 1; i < depth; ++i) {
        auto* child = new CNestingNode;
        child->m_Level = i;
        node->m_Child = child;
        node = child;
    }
    return top;
}

// The block from SaveToMemory is copied into the string before FreeMemoryBlock releases it, so the
// returned text does not depend on the block.
std::string SaveText(CObject& object) {
    size_t size = 0;
    uint8_t* block = object.SaveToMemory(size);
    std::string text(reinterpret_cast<char*>(block), size);
    FreeMemoryBlock(block);
    return text;
}

// The text of a chain of the given depth, made without building the chain.
std::string NestedText(int depth) {
    // Each level opens with the class name and a brace, every level but the outermost under a
    // Child key, then all braces close; depth 2 gives "CNestingNode{Child=CNestingNode{}}" with
    // line breaks between the parts.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += i == 0 ? "CNestingNode\r\n{\r\n" : "Child=CNestingNode\r\n{\r\n";
    for (int i = 0; i < depth; ++i)
        text += "}\r\n";
    return text;
}

CObject* ReadText(const std::string& text, CJString* error, bool silent = true) {
    // The buffer is built over the string's own characters, so the string must outlive the read.
    // The reader gets !silent, so a silent call leaves the message in error and returns null,
    // while the death test passes false and the failure is fatal.
    CMemFileBuf memory(const_cast<char*>(text.data()), text.size(), false);
    return CreateObjectFromBuffer(&memory, 0, nullptr, false, false, !silent, error);
}

// Counts nodes by following m_Child until null, so null gives 0; every object on the way is
// treated as a CNestingNode.
int ChainDepth(const CObject* object) {
    int depth = 0;
    for (; object != nullptr; object = static_cast<const CNestingNode*>(object)->m_Child)
        ++depth;
    return depth;
}

TEST(NestingDepth, TextWithinTheLimitReadsAndDeeperTextFails) {
    // The reader takes what the writer makes of a chain.
    CJString error;
    std::unique_ptr<CObject> written(ReadText(SaveText(*MakeChain(5)), &error));
    ASSERT_NE(nullptr, written) << error.GetText();
    EXPECT_EQ(5, ChainDepth(written.get()));
    std::unique_ptr<CObject> fine(ReadText(NestedText(kMaxObjectNesting), &error));
    ASSERT_NE(nullptr, fine) << error.GetText();
    EXPECT_EQ(kMaxObjectNesting, ChainDepth(fine.get()));
    for (int depth : {kMaxObjectNesting + 1, 100000}) {
        // Cleared each round so the check below sees only this depth's message; 100000 levels
        // stands for input far past the limit.
        error.Empty();
        std::unique_ptr<CObject> deep(ReadText(NestedText(depth), &error));
        EXPECT_EQ(nullptr, deep) << depth;
        EXPECT_NE(nullptr, std::strstr(error.GetText(), "nested more than")) << error.GetText();
    }
}

TEST(NestingDepth, BinaryReaderStopsAtTheLimit) {
    for (int depth : {kMaxObjectNesting, kMaxObjectNesting + 50}) {
        std::unique_ptr<CNestingNode> chain = MakeChain(depth);
        CObjectStream out;
        out.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
        chain->WriteBinary(out);
        auto* memory = static_cast<CMemFileBuf*>(out.GetBuf());
        // The written bytes are copied out, and a separate read-only buffer is made over the copy,
        // which lives for the whole loop round.
        std::string bytes(reinterpret_cast<const char*>(memory->GetData()), memory->GetLength());
        CObjectStream in;
        in.OpenMemory(new CMemFileBuf(bytes.data(), bytes.size(), false), FILE_READ, true);
        in.SetSilent(true);
        CNestingNode copy;
        const bool read = copy.ReadBinary(in);
        // Success needs both the returned flag and a stream with no error, so past the limit the
        // pair must fail.
        EXPECT_EQ(depth <= kMaxObjectNesting, read && !in.HasError()) << depth;
        if (depth > kMaxObjectNesting)
            EXPECT_NE(nullptr, std::strstr(in.GetErrorMessage().GetText(), "nested more than"));
        else
            EXPECT_EQ(depth, ChainDepth(&copy));
    }
}

TEST(NestingDepth, DifferenceReaderStopsAtTheLimit) {
    // The difference stream has a limit of its own, tested at CBlockStream::kMaxBlockNesting and
    // 50 past it; the stream is read back right after it is written.
    for (int depth : {CBlockStream::kMaxBlockNesting, CBlockStream::kMaxBlockNesting + 50}) {
        std::unique_ptr<CNestingNode> chain = MakeChain(depth);
        CBlockStream stream;
        chain->WriteDelta(stream, nullptr);
        stream.SetSilent(true);
        CNestingNode copy;
        copy.ReadDelta(stream);
        EXPECT_EQ(depth > CBlockStream::kMaxBlockNesting, stream.HasError()) << depth;
        if (depth <= CBlockStream::kMaxBlockNesting)
            EXPECT_EQ(depth, ChainDepth(&copy));
        else
            EXPECT_NE(nullptr, std::strstr(stream.GetErrorMessage().GetText(), "nested more than"));
    }
}

TEST(NestingDepthDeathTest, TheProgramsOwnDataTooDeepIsFatal) {
    // With silent off, the same overlong text ends the process with exit code 255 and the nesting
    // message.
    EXPECT_EXIT(
        {
            CJString error;
            ReadText(NestedText(kMaxObjectNesting + 1), &error, false);
        },
        testing::ExitedWithCode(255), "nested more than");
}

} // namespace
