// The close notification runs its command once, when the window it hangs in is destroyed, and takes no input.
#include "engine/ui/CloseNotification.h"
#include "engine/object/Command.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

void Increment(int* counter) {
    ++*counter;
}

using CloseNotificationTest = UiTest;

TEST_F(CloseNotificationTest, RunsItsCommandWhenItsWindowIsDestroyed) {
    auto* window = AddWindow(10, 10, 100, 100);
    int runs = 0;
    auto* notification = new CCloseNotification(new CFunctionLParamCommand<int*>(Increment, &runs));
    window->AddChild(notification, kPlaceNone, nullptr, 0, 0, kPlaceFlagNoGrow);
    EXPECT_FALSE(notification->IsVisible());
    EXPECT_FALSE(Press(10, 10));
    m_Root->Update(0.1f);
    DrawAll();
    EXPECT_EQ(runs, 0);
    window->Close();
    EXPECT_EQ(runs, 1);
}

} // namespace
