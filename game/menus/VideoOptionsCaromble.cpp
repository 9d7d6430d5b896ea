// The game's display options: each pop-up menu hands the chosen index to the game's setter, and the full-screen
// box switches the display mode and then shows the mode that resulted.
#include "game/menus/VideoOptionsCaromble.h"

#include "engine/app/GameWindow.h"
#include "engine/files/Localization.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/object/DynamicList.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/JTabControl.h"
#include "game/hud/CarombleServices.h"

#include <algorithm>

namespace {

// The labels of the three rows and of the full-screen box, and the choice names below them.
CLocalizedString g_BackgroundLabel("Background:");
CLocalizedString g_MascotLabel("Mascot:");
CLocalizedString g_InternetLabel("When Connecting To Internet:");
CLocalizedString g_FullScreenLabel(" Full Screen");
CLocalizedString g_NoBackground("No Background Image");
CLocalizedString g_StillBackground("Still Background Image");
CLocalizedString g_AnimatedBackground("Animated Background");
CLocalizedString g_ShowKelo("Show Kelo");
CLocalizedString g_NoMascot("No Mascot");
CLocalizedString g_AlwaysSwitch("Always Switch To A Window");
CLocalizedString g_NeverSwitch("Do Not Switch To A Window");

// The minimum width of a choice menu, counted in the page's units.
constexpr int kChoiceWidthUnits = 75;
// The drop button and the field's bevel and margins beside a choice's text.
constexpr int kChoiceChromeWidth = 40;

// The choice lists are filled once and shared by every window.
CDynamicList& Choices(int which) {
    // The lists hold the background choices (0), the mascot choices (1) and the internet choices
    // (2). Each is filled the first time it is found empty.
    static CDynamicList lists[3];
    CDynamicList& list = lists[which];
    if (list.GetCount() == 0) {
        // A null entry ends a shorter list: the mascot and internet rows have two choices each.
        const CLocalizedString* const names[3][3] = {{&g_NoBackground, &g_StillBackground, &g_AnimatedBackground},
                                                     {&g_ShowKelo, &g_NoMascot, nullptr},
                                                     {&g_AlwaysSwitch, &g_NeverSwitch, nullptr}};
        for (unsigned i = 0; i < 3; ++i)
            if (names[which][i])
                list.Add(*names[which][i], i);
    }
    return list;
}

CFrame* FindFrame(const char* name) {
    // A missing frame name gives null.
    const int index = GetFrameList().Find(name);
    return index >= 0 ? GetFrameList().GetAt(index) : nullptr;
}

} // namespace

CVideoOptionsCaromble::CVideoOptionsCaromble(CJWindow* parent) : CVideoOptions(parent) {
    // Finds the last label that the base class put on the general page, so that the new rows stack
    // below it. If there is none, rows go below the previous child.
    for (CJWindow* child = GetGeneralPage()->GetFrontChild(); child; child = child->GetNextSibling())
        if (dynamic_cast<CJStatic*>(child))
            m_LastLabel = child;
    CCarombleServices* game = GetCarombleServices();
    // Without game services, each menu starts on the choice whose data is 0.
    m_Background = AddChoiceRow(CJString(g_BackgroundLabel), Choices(0), game ? game->GetBackgroundDetailLevel() : 0);
    m_Mascot = AddChoiceRow(CJString(g_MascotLabel), Choices(1), game ? game->GetMascotViewOption() : 0);
    m_Internet = AddChoiceRow(CJString(g_InternetLabel), Choices(2), game ? game->GetInternetConnectWindowOption() : 0);

    CJWindow* page = GetGeneralPage();
    m_FullScreen = new CJImageCheckBox(page, CJString(g_FullScreenLabel));
    m_FullScreen->SetFirstPicture(FindFrame("CheckBoxUnchecked"));
    m_FullScreen->SetSecondPicture(FindFrame("CheckBoxUnchecked"));
    m_FullScreen->SetThirdPicture(FindFrame("CheckBoxChecked"));
    // The box starts out showing the display mode currently in use.
    m_FullScreen->SetChecked(IsScreenFullScreen() ? 1 : 0);
    page->AddChild(m_FullScreen, m_LastLabel ? kPlaceBelowRef : kPlaceBelowPrev, m_LastLabel);
    // The page grew: the Done button goes below the tab control again.
    GetDoneButton()->Place(kPlaceBelowCenterRef, GetTabs());
}

CJPopUpMenu* CVideoOptionsCaromble::AddChoiceRow(const CJString& label, CDynamicList& choices, int current) {
    CJWindow* page = GetGeneralPage();
    auto* text = new CJStatic(page, label);
    // Each label goes below the previous label and becomes the reference for the next row; the
    // menu goes to its right.
    page->AddChild(text, m_LastLabel ? kPlaceBelowRef : kPlaceBelowPrev, m_LastLabel);
    m_LastLabel = text;
    // Wide enough for the longest choice beside the drop button, so that no choice is cut short.
    int widest = 0;
    if (CFont* font = page->GetFont())
        for (int i = 0; i < choices.GetCount(); ++i)
            widest = std::max(widest, font->GetTextWidth(choices.GetItemNameString(i)));
    // At least 1, so the division below cannot divide by zero.
    const int unit = std::max(1, page->GetUnit());
    // Rounds up to whole units. For example, a widest text of 250 with a unit of 4 gives (290 + 3)
    // / 4 = 73 units, which is raised to 75, while 300 gives 85.
    const int units = std::max(kChoiceWidthUnits, (widest + kChoiceChromeWidth + unit - 1) / unit);
    auto* menu = new CJPopUpMenu(page, &choices, units);
    menu->SetSortMode(0);
    menu->Refresh();
    // Starts on the item whose data matches the game's current option.
    menu->SelectByData(current, true);
    page->AddChild(menu, kPlaceRightOfPrev);
    return menu;
}

int CVideoOptionsCaromble::OnChildNotify(CJWindow* child, int code) {
    CCarombleServices* game = GetCarombleServices();
    // Any notification from these three menus counts as a selection. It is not passed to the base
    // class.
    if (child && (child == m_Background || child == m_Mascot || child == m_Internet)) {
        const int choice = static_cast<CJPopUpMenu*>(child)->GetSelectedData();
        // A negative value, meaning nothing is selected, changes nothing. An unchanged value is
        // not set again.
        if (game && choice >= 0) {
            if (child == m_Background && choice != game->GetBackgroundDetailLevel())
                game->SetBackgroundDetailLevel(choice);
            else if (child == m_Mascot && choice != game->GetMascotViewOption())
                game->SetMascotViewOption(choice);
            else if (child == m_Internet && choice != game->GetInternetConnectWindowOption())
                game->SetInternetConnectWindowOption(choice);
        }
        return code;
    }
    // The box reacts only when it is used; other notifications go to the base class.
    if (child && child == m_FullScreen && code == kNotifyUsed) {
        if (m_FullScreen->IsChecked())
            SetFullScreenMode();
        else
            SetWindowedMode(false);
        // A switch that failed shows the mode that resulted.
        m_FullScreen->SetChecked(IsScreenFullScreen() ? 1 : 0);
        if (game)
            game->RecreateScreenFrame();
        return code;
    }
    return CVideoOptions::OnChildNotify(child, code);
}
