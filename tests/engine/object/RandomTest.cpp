// Tests of the shift-register generator: exact words after seeding (reference values computed by an
// independent script), draw arithmetic, ranges and the bit-length helper.
#include "engine/object/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Expected words and the first draws after seeding. Words are read at both ends of the table and
// at two middle indexes.
struct SeedCase {
    uint32_t seed;
    uint32_t word249, word248, word3, word10, word0;
    std::vector<uint32_t> firstDraws;
};

const SeedCase kSeedCases[] = {
    {1,
     16838,
     1507104382,
     4152289635u,
     1886395013,
     3372363878u,
     {782375958, 3239071581u, 1827571914, 2590714386u, 3432918726u}},
    {12345,
     207868892,
     4275480324u,
     2972410119u,
     1177996684,
     2700533247u,
     {932915204, 749039351, 2458297981u, 3413939451u, 3451502351u}},
    {0xDEADBEEF,
     2618563585u,
     107192121,
     3665220695u,
     1453417496,
     1724906655,
     {1322717907, 979404781, 3954965338u, 1710419143, 2770075802u}},
};

TEST(RandomTest, SeedingFillsTheWordsExactly) {
    for (const SeedCase &c : kSeedCases) {
        CRandom random;
        random.Seed(c.seed);
        // Seeding resets the draw count and sets the two indexes to 0 and 103.
        EXPECT_EQ(random.GetSeed(), c.seed);
        EXPECT_EQ(random.GetDraws(), 0u);
        EXPECT_EQ(random.GetFirstIndex(), 0u);
        EXPECT_EQ(random.GetSecondIndex(), 103u);
        EXPECT_EQ(random.GetWord(249), c.word249) << c.seed;
        EXPECT_EQ(random.GetWord(248), c.word248) << c.seed;
        EXPECT_EQ(random.GetWord(3), c.word3) << c.seed;
        EXPECT_EQ(random.GetWord(10), c.word10) << c.seed;
        EXPECT_EQ(random.GetWord(0), c.word0) << c.seed;
        for (uint32_t expected : c.firstDraws) {
            EXPECT_EQ(random.Next(), expected) << c.seed;
        }
        // Each Next counts as one draw, so five draws give a count of 5.
        EXPECT_EQ(random.GetDraws(), c.firstDraws.size());
    }
}

// Seed 1 gives (1103515245 + 12345) >> 16, which is 1103527590 >> 16 = 16838, the same value as
// word249 for seed 1 in the table above.
TEST(RandomTest, FirstWordOfSeedOneIsTheCongruentialStep) {
    CRandom random;
    random.Seed(1);
    EXPECT_EQ(random.GetWord(249), static_cast<uint32_t>((1103515245ull + 12345ull) >> 16));
}

// 300 draws move both indexes by 300 modulo 250. 0 goes to 50 and 103 goes to 153, so the gap of
// 103 between them stays the same.
TEST(RandomTest, IndexesWrapAndStayApart) {
    CRandom random;
    random.Seed(1);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 300; ++i) {
        draws.push_back(random.Next());
    }
    EXPECT_EQ(draws[249], 2161035432u);
    EXPECT_EQ(draws[250], 3372363873u);
    EXPECT_EQ(draws[299], 1378491664u);
    EXPECT_EQ(random.GetFirstIndex(), 50u);
    EXPECT_EQ(random.GetSecondIndex(), 153u);
}

TEST(RandomTest, ConstructionSeedsAndMarksReady) {
    CRandom random;
    EXPECT_TRUE(random.IsReady());
    EXPECT_TRUE(g_GameRandom.IsReady());
    EXPECT_TRUE(g_MiscRandom.IsReady());
    EXPECT_TRUE(GetRandom().IsReady());
    EXPECT_EQ(&GetRandom(), &GetRandom());
}

// a and b share a seed, so b.Next() gives the raw word that a.GetInt(n) scales. With n = 2, the
// result is 1 exactly when the top bit of r is set. With n = 0xFFFFFFFF, the result is r - 1 for
// any r above 0.
TEST(RandomTest, GetIntIsTheHighWordOfTheProduct) {
    CRandom a;
    CRandom b;
    a.Seed(77);
    b.Seed(77);
    for (uint32_t n : {1u, 2u, 7u, 1000u, 0xFFFFFFFFu}) {
        uint32_t r = b.Next();
        EXPECT_EQ(a.GetInt(n), static_cast<uint32_t>((static_cast<uint64_t>(n) * r) >> 32));
    }
}

// A range of 0 returns 0 without consuming a word, so the draw count stays at 0.
TEST(RandomTest, GetIntOfZeroDoesNotDraw) {
    CRandom random;
    random.Seed(5);
    EXPECT_EQ(random.GetInt(0), 0u);
    EXPECT_EQ(random.GetDraws(), 0u);
}

// A range whose two ends are equal always returns that one value. Draws from the other ranges must
// stay inside both ends, inclusive.
TEST(RandomTest, RangesStayInside) {
    CRandom random;
    random.Seed(9);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(random.GetIntRange(5, 5), 5);
        int32_t v = random.GetIntRange(-5, 5);
        EXPECT_GE(v, -5);
        EXPECT_LE(v, 5);
        float f = random.GetFloatRange(-1.5f, 2.5f);
        EXPECT_GE(f, -1.5f);
        EXPECT_LE(f, 2.5f);
    }
}

// The cast turns the upper bound into -1 as an int32. The test expects each result to be exactly
// the raw word that the other generator draws.
TEST(RandomTest, FullRangeGivesTheRawValue) {
    CRandom a;
    CRandom b;
    a.Seed(3);
    b.Seed(3);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(static_cast<uint32_t>(a.GetIntRange(0, static_cast<int32_t>(0xFFFFFFFFu))), b.Next());
    }
}

// Chance(0) is never true and Chance(1) is always true. Over 5000 tries, 0.5 must hit within 250
// of 2500.
TEST(RandomTest, ChanceOfZeroAndOne) {
    CRandom random;
    random.Seed(11);
    int hits = 0;
    for (int i = 0; i < 5000; ++i) {
        EXPECT_FALSE(random.Chance(0.0f));
        EXPECT_TRUE(random.Chance(1.0f));
        hits += random.Chance(0.5f) ? 1 : 0;
    }
    EXPECT_NEAR(hits, 2500, 250);
}

// The bit length is the position of the highest set bit. For example, 128 needs 8 bits and 256
// needs 9, and 0 needs none.
TEST(RandomTest, BitLength) {
    const struct {
        uint32_t value;
        int bits;
    } cases[] = {
        {0, 0},           {1, 1},   {2, 2},      {3, 2},      {4, 3},           {127, 7},         {128, 8},
        {255, 8},         {256, 9}, {65535, 16}, {65536, 17}, {0x00FFFFFF, 24}, {0x01000000, 25}, {0x80000000u, 32},
        {0xFFFFFFFFu, 32}};
    for (const auto &c : cases) {
        EXPECT_EQ(BitLength(c.value), c.bits) << c.value;
    }
}

} // namespace
