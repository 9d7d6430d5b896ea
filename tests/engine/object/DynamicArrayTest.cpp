// Tests of the growable arrays: growth by 1.2, insertion, element moves and the heap list.
#include "engine/object/DynamicArray.h"

#include "engine/object/JString.h"

#include "engine/object/HeapBlockHolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace {

// Copies the elements into a vector so they can be compared in one check.
template <typename T> std::vector<T> Contents(const CDynamicArray<T>& array) {
    return std::vector<T>(array.begin(), array.end());
}

TEST(DynamicArrayTest, ReserveGrowsByTheSinglePrecisionFactor) {
    struct Case {
        size_t capacity;
        size_t expected;
    };
    // Filling to capacity and reserving one more grows by a factor of 1.2: 10 becomes 12, 100
    // becomes 120 and 5 becomes 6. Small capacities still grow by at least one, so 0 becomes 1 and
    // 1 becomes 2.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{5, 6}, Case{10, 12}, Case{100, 120}}) {
        CDynamicArray<int> array;
        array.SetCapacity(c.capacity);
        for (size_t i = 0; i < c.capacity; ++i)
            array.Append(static_cast<int>(i));
        array.Reserve(c.capacity + 1);
        EXPECT_EQ(array.GetCapacity(), c.expected) << "from capacity " << c.capacity;
    }
    // When the requested size is larger than the grown capacity, the requested size wins: 50
    // rather than 3 × 1.2.
    EXPECT_EQ(GrownCapacity(3, 50), 50u);
}

TEST(DynamicArrayTest, AppendKeepsPointersAndReturnsIndexes) {
    // The default element type holds pointers, and Append returns the index of the new element.
    CDynamicArray<> array;
    std::vector<int> values(1000);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(array.Append(&values[i]), i);
    ASSERT_EQ(array.GetCount(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(array[i], &values[i]);
    EXPECT_TRUE(array.Contains(&values[999]));
    int other = 0;
    EXPECT_TRUE(array.IsAbsent(&other));
}

TEST(DynamicArrayTest, InsertAtLimitsTheIndexToTheCount) {
    CDynamicArray<int> array;
    for (int v : {1, 2, 3})
        array.Append(v);
    // An index past the count is clamped to the count, so 99 appends at the end.
    array.InsertAt(99, 4);
    array.InsertAt(0, 0);
    array.InsertAt(2, 9);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 9, 2, 3, 4}));
    array.RemoveAt(2);
    // RemoveAt with an index past the count leaves the array unchanged.
    array.RemoveAt(50);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(DynamicArrayTest, MoveElementShiftsTheElementsBetween) {
    struct Case {
        size_t to;
        size_t from;
        const char* expected;
    };
    for (const Case c : {Case{0, 3, "dabc"}, Case{3, 0, "bcda"}, Case{1, 1, "abcd"}, Case{2, 1, "acbd"}}) {
        CDynamicArray<char*> array;
        std::string letters = "abcd";
        for (char& letter : letters)
            array.Append(&letter);
        // Moves the element at from to position to and shifts the ones in between: to 0 from 3
        // turns "abcd" into "dabc", and equal indexes change nothing.
        MoveElement(array.GetData(), sizeof(char*), c.to, c.from);
        std::string result;
        for (char* letter : array)
            result += *letter;
        EXPECT_EQ(result, c.expected) << c.to << " <- " << c.from;
    }
}

TEST(DynamicArrayTest, FreeStorageKeepsTheCount) {
    CDynamicArray<int> array;
    array.Append(1);
    array.Append(2);
    // The buffer is freed but the count stays at 2, so RemoveAll is needed before the array is
    // used again.
    array.FreeStorage();
    EXPECT_EQ(array.GetCapacity(), 0u);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetCount(), 2u);
    array.RemoveAll();
    array.Append(7);
    EXPECT_EQ(array[0], 7);
}

TEST(ListTest, HoldsCopiesOfNonTrivialElementsAndGrowsLikeTheArray) {
    CList<CJString> list;
    for (int i = 0; i < 20; ++i) {
        CJString text;
        text.Format("item %d", i);
        EXPECT_EQ(list.Add(text), static_cast<size_t>(i));
    }
    EXPECT_EQ(list.GetCount(), 20u);
    EXPECT_STREQ(list[13].GetText(), "item 13");
    // Adding an element of the list itself while it must grow copies it before the storage moves.
    while (list.GetCount() < list.GetCapacity())
        list.Add(list[0]);
    list.Add(list[1]);
    EXPECT_STREQ(list[list.GetCount() - 1].GetText(), "item 1");

    const size_t capacity = list.GetCapacity();
    list.RemoveAt(0);
    EXPECT_STREQ(list[0].GetText(), "item 1");
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0u);
    // RemoveAll empties the list but keeps its capacity.
    EXPECT_EQ(list.GetCapacity(), capacity);
}

} // namespace

TEST(HeapBlockHolder, FreesTheBlockAndClearsThePointer) {
    int* table = nullptr;
    {
        // The holder refers to the variable table itself, so it sees the block assigned after it
        // was built. On leaving the scope it frees that block and sets the variable to null.
        CHeapBlockHolder<int> holder(table);
        table = static_cast<int*>(std::malloc(64 * sizeof(int)));
        ASSERT_NE(nullptr, table);
        table[63] = 7;
    }
    EXPECT_EQ(nullptr, table); // freed (the sanitizer build reports a leak otherwise) and cleared
    {
        CHeapBlockHolder<int> empty(table); // holding nothing is fine
    }
    EXPECT_EQ(nullptr, table);
}
