// HUD panels: data-defined side panels of the play screen, a themed frame of a given size with a page of frame
// overlays drawn into it (one page for the left side of the screen, one for the right). The mascot panel also
// shows the mascot and the centre message display. Panels are the object files of the "HudPanels" list.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrameInterface;
class CTextSubstitutionList;

struct CHudDrawParams {
    CFrameInterface* m_Target = nullptr;
    const CTextSubstitutionList* m_Substitutions = nullptr;
    uint8_t m_LeftSide = 0;
};

class CHudPanel : public CObject {
public:
    CHudPanel();
    ~CHudPanel() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Draws the panel into a target whose origin the caller has placed at the panel's top-left corner.
    virtual void Draw(CHudDrawParams& params);

    CJString m_DisplayName;
    CIntPoint m_Size;
    int32_t m_LeftFooFile = -1;
    int32_t m_RightFooFile = -1;
    int32_t m_JWindowSkinTheme = -1;
    bool m_Show = true;
    bool m_Left = false;
};

class CMascotHudPanel : public CHudPanel {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Draw(CHudDrawParams& params) override;
};

struct CHudPanelFileExtension {
    static const char* GetFileExtensions() { return "HUDPanel.txt"; }
};

// The "HudPanels" list of the files ending in "HUDPanel.txt" in "Resources".
class CHudPanelArray : public CObjectArrayTemplate<CHudPanel, CHudPanelFileExtension> {
public:
    CHudPanelArray();
};

CHudPanelArray& GetHudPanelArray();

// Draws the panels the user has shown, each side a column from its first position down, the given space apart. A
// panel whose corner falls outside the target has no room on this screen and is skipped. True when a mascot panel
// was drawn: it has drawn the mascot and the centre message display, so the caller leaves them alone.
bool DrawHudPanels(CFrameInterface* target, CIntPoint firstLeft, CIntPoint firstRight, int spacing);
