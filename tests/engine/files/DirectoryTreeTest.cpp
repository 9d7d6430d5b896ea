// Tests of the folder tree over a list of path-named items: folders made from the names without regard to
// case, children (items before subfolders), parents, names and paths, and rebuilding.
#include "engine/files/DirectoryTree.h"

#include "engine/files/FileList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CNamedFileList : public CFileList {
public:
    CJString GetListName() override { return CJString("Things"); }
};

class DirectoryTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a/b/x", "top", "A/c/y", "a/z", "a\\w"})
            m_List.Add(name, 0);
    }
    // The child of node whose name is given, or -2 when none.
    static int ChildNamed(CDirectoryTree& tree, int node, const char* name) {
        for (int i = 0; i < tree.GetChildCount(node); ++i) {
            if (tree.GetNodeName(tree.GetChild(node, i)).CompareText(name) == 0)
                return tree.GetChild(node, i);
        }
        return -2;
    }
    CNamedFileList m_List;
};

TEST_F(DirectoryTreeTest, FoldersComeFromTheNamesWithoutRegardToCase) {
    CDirectoryTree tree(&m_List);
    const int root = tree.GetRoot();
    EXPECT_EQ(root, -1);
    EXPECT_STREQ(tree.GetNodeName(root).GetText(), "Things");
    EXPECT_EQ(tree.GetArray(), &m_List);

    // Root: the items "top" and "a\w" (a backslash does not make a folder), then the folder "a".
    ASSERT_EQ(tree.GetChildCount(root), 3);
    EXPECT_EQ(tree.GetChild(root, 0), 1);
    EXPECT_EQ(tree.GetChild(root, 1), 4);
    const int a = tree.GetChild(root, 2);
    EXPECT_GE(a, m_List.GetCount());
    EXPECT_EQ(tree.GetChild(root, 3), -1);
    EXPECT_STREQ(tree.GetNodeName(4).GetText(), "w");

    // "A/c/y" joined the folder "a" made by "a/b/x"; its items come before its subfolders b and c.
    ASSERT_EQ(tree.GetChildCount(a), 3);
    EXPECT_EQ(tree.GetChild(a, 0), 3);
    const int b = ChildNamed(tree, a, "b");
    const int c = ChildNamed(tree, a, "c");
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    EXPECT_EQ(tree.GetChild(a, 1), b);
    EXPECT_EQ(tree.GetChild(b, 0), 0);
    EXPECT_EQ(tree.GetChild(c, 0), 2);
    EXPECT_EQ(tree.GetChildCount(0), 0);

    EXPECT_EQ(tree.GetParent(2), c);
    EXPECT_EQ(tree.GetParent(c), a);
    EXPECT_EQ(tree.GetParent(a), root);
    EXPECT_EQ(tree.GetParent(1), root);
    EXPECT_STREQ(tree.GetNodeName(2).GetText(), "y");
    EXPECT_STREQ(tree.GetNodeDisplayName(2).GetText(), "y");
    EXPECT_STREQ(tree.GetNodePath(2).GetText(), "a/c/y");
    EXPECT_STREQ(tree.GetNodePath(a).GetText(), "a");
    EXPECT_TRUE(tree.IsNodeFlagged(a));
    EXPECT_TRUE(tree.GetNodeHook(b));
    EXPECT_EQ(tree.GetNodeHookValue(), 0);
}

// Once looked at, the tree keeps the folders it made until it is built again; a build only marks it, and the
// folders are made from the names as they are at the next look.
TEST_F(DirectoryTreeTest, ItemsAddedLaterAppearOnlyAfterARebuild) {
    CDirectoryTree tree(&m_List);
    EXPECT_EQ(tree.GetChildCount(tree.GetRoot()), 3);
    m_List.Add("d/e/new", 0);
    EXPECT_EQ(tree.GetChildCount(tree.GetRoot()), 3);
    tree.Build(&m_List);
    EXPECT_EQ(tree.GetItemCount(), 6);
    ASSERT_EQ(tree.GetChildCount(tree.GetRoot()), 4);
    const int d = ChildNamed(tree, tree.GetRoot(), "d");
    ASSERT_GE(d, 0);
    const int e = ChildNamed(tree, d, "e");
    ASSERT_GE(e, 0);
    EXPECT_EQ(tree.GetChild(e, 0), 5);
    EXPECT_EQ(tree.GetFolder(3), nullptr);
    EXPECT_EQ(tree.GetFolder(12345), nullptr);
    EXPECT_EQ(tree.GetChildCount(12345), 0);
}

} // namespace
