// The process-wide list of fonts (CFontList): the object-file list of CFont over the folder "Resources|Fonts",
// whose items load on first use as CFont or CFontBitmap, and the browser item that shows a font in the image
// browser by its letter A.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/frames/ImageBrowserItem.h"
#include "engine/shapes/Font.h"

#include <cstdint>

class CFrameInterface;
struct CIntRect;

class CFontList : public CObjectArrayTemplate<CFont, CFont> {
public:
    CFontList() = default;
    bool HasBrowserItems() override { return true; }
    CImageBrowserItemBridge* CreateBrowserItem(int index) override;
};

// The one font list of the process.
CFontList& GetFontList();
// The engine start-up's registration: fills the TrueType file list, then declares the font list as "Fonts" over
// "Resources|Fonts" with the start-up's scan flags.
void RegisterFontList(uint32_t scanFlags);

// A font shown in the image browser: its letter A, drawn with the font's blit type.
class CFontBrowserItem : public CImageBrowserItemBridge {
public:
    // Item 0 named like "none" stands for no font and shows nothing.
    CFontBrowserItem(CObjectArrayBase* list, int index);

    // Draws the letter A's frame with its hot spot at the point.
    void Draw(CFrameInterface* target, int x, int y);
    void Draw(CFrameInterface* target, const CIntPoint& point) override { Draw(target, point.x, point.y); }
    void Update(float) override {}
    // The bounds of that frame; false, with nothing written, without one.
    bool GetLetterBounds(CIntRect& rect);
    void GetBounds(CIntRect& rect) override { GetLetterBounds(rect); }

    CFont* GetFont() const { return m_Font; }

private:
    CFrame* GetLetterFrame();

    CFont* m_Font = nullptr;
};

// What the list registry calls to make the browser items of the font list.
using FontBrowserItemFactory = CFontBrowserItem* (*)(CObjectArrayBase* list, int index);
FontBrowserItemFactory GetFontBrowserItemFactory();
