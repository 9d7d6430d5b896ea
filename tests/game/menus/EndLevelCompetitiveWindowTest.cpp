// The big picture of a player's ship on the two-player result: "Big " followed by the last part of the ship
// sequence's item name, a folder part (with either slash) left out; no ship shows nothing, and a missing big
// picture is a fatal data error that names it.
#include "game/menus/EndLevelCompetitiveWindow.h"

#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"

#include <gtest/gtest.h>

namespace {

int AddSequence(const char* name) {
    CSequenceList& list = GetSequenceList();
    if (list.GetCount() == 0)
        list.AddObject(new CSequence, CJString("!None"));
    const int index = list.Find(name);
    return index >= 0 ? index : list.AddObject(new CSequence, CJString(name));
}

TEST(EndLevelCompetitiveWindowTest, TheBigShipIsNamedAfterTheLastPartOfTheShipsName) {
    const int hawk = AddSequence("Big Result Hawk");
    const int kite = AddSequence("Big Result Kite");
    const struct {
        const char* m_Ship;
        int m_Big;
    } cases[] = {
        {"Result Ships/Result Hawk", hawk},
        {"Result Ships\\Result Kite", kite},
        {"Result Kite", kite},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEndLevelCompetitiveWindow::GetBigShipSequence(AddSequence(c.m_Ship)), c.m_Big) << c.m_Ship;
    EXPECT_EQ(CEndLevelCompetitiveWindow::GetBigShipSequence(0), 0);
    const int lonely = AddSequence("Result Ships/Result Wren");
    EXPECT_EXIT(CEndLevelCompetitiveWindow::GetBigShipSequence(lonely), testing::ExitedWithCode(255),
                "Big Result Wren");
}

} // namespace
