// The product description's defaults and the version texts.
#include "engine/app/ProductInfo.h"
#include "engine/app/GameWindow.h"
#include "engine/app/VideoSettings.h"
#include "engine/object/ClassInfo.h"

#include <gtest/gtest.h>

namespace {

// Checks the built-in product description: its class name and default values, and that repeated
// calls return the same object.
TEST(ProductInfoTest, BuiltInObjectHasTheDefaults) {
    CProductInfo* info = GetProductInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->GetClassInfo()->GetName(), "CProductInfo");
    EXPECT_STREQ(info->m_ProductName.GetText(), "Caromble Emberwastes");
    EXPECT_EQ(info->m_NumberOfLevels, 160);
    EXPECT_STREQ(info->m_DefaultLevelName.GetText(), "Caromble Emberwastes Standard");
    EXPECT_EQ(GetProductInfo(), info);
}

// Stands in for the object found in the loaded data: while it is null, the lookup reports that the
// data hold no product description.
CProductInfo* g_FromData = nullptr;

CProductInfo* FindInData() {
    return g_FromData;
}

// While the lookup returns null, GetProductInfo falls back to the built-in object; once the lookup
// returns an object, that object is used; clearing the lookup restores the built-in one.
TEST(ProductInfoTest, TheDataObjectWinsOverTheBuiltInOne) {
    CProductInfo* builtIn = GetProductInfo();
    CProductInfo data;
    data.SetDefaults();
    data.m_ProductName = "Caromble";
    data.m_NumberOfLevels = 12;
    SetProductInfoLookup(FindInData);
    EXPECT_EQ(GetProductInfo(), builtIn) << "the data have no such object yet";
    g_FromData = &data;
    EXPECT_EQ(GetProductInfo(), &data);
    EXPECT_EQ(GetProductInfo()->m_NumberOfLevels, 12);
    SetProductInfoLookup(nullptr);
    g_FromData = nullptr;
    EXPECT_EQ(GetProductInfo(), builtIn);
}

TEST(ProductInfoTest, VersionTexts) {
    // The version text is the build number after "3 Build", and the title puts the host's name and
    // "Version" in front of it.
    EXPECT_EQ(GetBuildNumber(), 62);
    EXPECT_STREQ(GetVersionString().GetText(), "3 Build 62");
    static const CHostStartupInfo info{"Caromble", kHostStartupInfoTag, ""};
    SetHostStartupInfo(&info);
    EXPECT_STREQ(GetTitleAndVersionString().GetText(), "Caromble Version 3 Build 62");
    SetHostStartupInfo(nullptr);
}

} // namespace
