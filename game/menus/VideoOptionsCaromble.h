// The game's display options: the toolkit's display options window with the background detail, the mascot, the
// window switch when connecting to the internet and the full-screen switch added to its "General" page.
#pragma once

#include "engine/ui/VideoOptions.h"

class CDynamicList;
class CJImageCheckBox;
class CJPopUpMenu;

class CVideoOptionsCaromble : public CVideoOptions {
public:
    explicit CVideoOptionsCaromble(CJWindow* parent);

    int OnChildNotify(CJWindow* child, int code) override;

    CJPopUpMenu* GetBackgroundMenu() const { return m_Background; }
    CJPopUpMenu* GetMascotMenu() const { return m_Mascot; }
    CJPopUpMenu* GetInternetMenu() const { return m_Internet; }
    CJImageCheckBox* GetFullScreenBox() const { return m_FullScreen; }

private:
    CJPopUpMenu* AddChoiceRow(const CJString& label, CDynamicList& choices, int current);

    CJPopUpMenu* m_Background = nullptr;
    CJPopUpMenu* m_Mascot = nullptr;
    CJPopUpMenu* m_Internet = nullptr;
    CJImageCheckBox* m_FullScreen = nullptr;
    // The label of the row added last; the next row goes below it.
    CJWindow* m_LastLabel = nullptr;
};
