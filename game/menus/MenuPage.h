// The pattern every page screen of the menus shares: the page of frame overlays that draws the screen's look is
// fetched by name, the screen takes its size from the page's "Corner" marker, and the buttons are made from the
// page's named button overlays. A button the page lacks is a data error that leaves the screen without it.
#pragma once

#include "engine/object/JString.h"

class CCommand;
class CFrameOverlayOptions;
class CJButton;
class CJWindow;
class CTextSubstitutionList;

class CMenuPage {
public:
    // The page of that name, loaded; a name the page list lacks, or a page file that does not load, stops the
    // game with the list's report (it names the item and its file).
    static CFrameOverlayOptions* Get(const char* name);
    // Width = "Corner" Position x + Size width, height = Position y + Size height. False (window unchanged) when
    // the page has no "Corner" marker.
    static bool SizeFromCorner(CJWindow* window, const CFrameOverlayOptions* page);
    // The button made from the page's button overlay of that name and added to the window where the overlay
    // stands; it runs the command when given (the button owns it), else reports its clicks to the window (code 0).
    // Null (the command deleted, the miss logged with the page's name) when the page has no such button.
    static CJButton* AddButton(CJWindow* window, const CFrameOverlayOptions* page, const char* pageName,
                               const char* buttonName, CCommand* command,
                               const CTextSubstitutionList* substitutions = nullptr);
};
