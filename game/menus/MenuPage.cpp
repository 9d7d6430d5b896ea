// Fetching pages, sizing page screens and making their buttons.
#include "game/menus/MenuPage.h"

#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "game/progress/ProgressHooks.h"

// Looks the page up by name in the frame overlay options list, and fetches it by the index that
// FindOrFatal returns.
CFrameOverlayOptions* CMenuPage::Get(const char* name) {
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    return pages.GetAt(pages.FindOrFatal(name));
}

bool CMenuPage::SizeFromCorner(CJWindow* window, const CFrameOverlayOptions* page) {
    // A null page is treated the same as a page without a "Corner" marker.
    const CFrameOverlayPositionMarker* corner = page ? page->FindPositionMarker(CJString("Corner")) : nullptr;
    if (!corner)
        return false;
    // The window reaches the far edge of the marker. A marker at (600, 400) with size (40, 32)
    // gives a 640x432 window. When false is returned, the window keeps its size.
    window->SetSize(corner->m_Position.x + corner->m_Size.x, corner->m_Position.y + corner->m_Size.y);
    return true;
}

CJButton* CMenuPage::AddButton(CJWindow* window, const CFrameOverlayOptions* page, const char* pageName,
                               const char* buttonName, CCommand* command, const CTextSubstitutionList* substitutions) {
    // A null page is treated as a missing button, so both cases take the same path.
    CJButton* button = page ? page->CreateButton(CJString(buttonName), substitutions) : nullptr;
    if (!button) {
        // The command is owned here in either case: it is deleted on failure and handed to the
        // button on success, so the caller must not use it after this call.
        delete command;
        CJString text("The page \"");
        text += pageName;
        text += "\" has no button \"";
        text += buttonName;
        text += "\"; the screen goes without it.";
        // The missing button is only logged. The caller gets null and must cope with having no
        // button.
        LogProgressMessage(text.GetText());
        return nullptr;
    }
    if (command)
        button->SetCommand(command);
    window->AddChild(button, 0);
    return button;
}
