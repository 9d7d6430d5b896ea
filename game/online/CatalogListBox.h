// The catalog window's list of level sets: the player's own ratings and prerelease sets drawn in fonts of their own,
// and the edition column as the icon of the game a set was made for, with that game as the cell's tool tip.
#pragma once

#include "engine/ui/JListBox.h"

class CCatalogWindow;

class CCatalogListBox : public CJListBox {
public:
    // The rows are the window's view; the list sorts as rows are inserted.
    CCatalogListBox(CCatalogWindow* window, CVirtualArray* view);

    CJString GetCellToolTip(int row, int column) override;
    void DrawCell(CFrameInterface* frame, int row, int column, int x, int y, const CJString& text) override;

private:
    CCatalogWindow* m_Window;
};
