// The tutorial-page action: it asks the game for its page, not forced, and always reports done; the action is
// known by its stored class name.
#include "game/script/ActionDisplayTutialPage.h"

#include "engine/object/ClassInfo.h"
#include "game/play/ProgressLink.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Remembers every page asked for and whether it was forced.
class CTutorialRecordingLink : public CProgressLink {
public:
    void DisplayTutorial(int index, bool forced) override {
        ++m_Asked;
        m_Index = index;
        m_Forced = forced;
    }
    int m_Asked = 0;
    int m_Index = -1;
    bool m_Forced = true;
};

} // namespace

TEST(ActionDisplayTutialPageTest, AsksForItsPageOnceNotForcedAndIsDone) {
    CTutorialRecordingLink link;
    SetProgressLink(&link);
    CClassInfo* info = GetClassInfoList()->FindClass("CActionDisplayTutialPage");
    ASSERT_NE(info, nullptr);
    std::unique_ptr<CObject> object(info->CreateObject());
    auto* action = dynamic_cast<CActionDisplayTutialPage*>(object.get());
    ASSERT_NE(action, nullptr);
    EXPECT_NE(info->FindProperty("Tutorial"), nullptr);
    action->m_Tutorial = 3;
    CActionContext context;
    action->Execute(&context);
    SetProgressLink(nullptr);
    EXPECT_TRUE(context.m_bDone);
    EXPECT_EQ(link.m_Asked, 1);
    EXPECT_EQ(link.m_Index, 3);
    EXPECT_FALSE(link.m_Forced);
}
