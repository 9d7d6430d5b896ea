// CFrameOverlayOptions is a page of frame overlays: an ordered list of owned overlays, a default font for their
// texts and a frame to preview the page on. Menus, HUD panels, splashes and slides are such pages; the page
// draws its overlays in order, fading those that are not fully opaque through an opacity proxy.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/frames/FrameOverlay.h"
#include "engine/frames/ImageBrowserItem.h"

#include <memory>

#include <vector>

class CFrameOverlayOptions : public CObject {
public:
    CFrameOverlayOptions() = default;
    ~CFrameOverlayOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The first overlay whose ID equals the name ignoring case, or null.
    CFrameOverlay* FindOverlay(const CJString& name) const;
    // That overlay when it is a position marker (or a button), else null.
    CFrameOverlayPositionMarker* FindPositionMarker(const CJString& name) const;
    // A new toolkit button made from the button overlay of that name (owned by the caller); null when the name
    // is not a button overlay.
    CJButton* CreateButton(const CJString& name, const CTextSubstitutionList* substitutions) const;
    void Draw(CFrameOverlayDrawParams& params);
    // The usual entry: opacity 1, the pointer only when given; the tool tip found is dropped.
    void DrawInto(CFrameInterface* target, const CTextSubstitutionList* substitutions, bool guides,
                  CIntPoint pointer = CIntPoint{-1, -1});
    // Takes ownership of the overlay and appends it.
    void AddOverlay(CFrameOverlay* overlay);

    int32_t m_TextFont = -1;
    int32_t m_FrameToPreviewOn = -1;
    CPropertyArray<CFrameOverlay*> m_ListOfOverlays; // owned; empty slots are null
};

// Every page of the game: the files ending in ".FOO" in "Resources/Frame Overlay Options".
struct CFrameOverlayOptionsExtension {
    static const char* GetFileExtensions() { return "FOO"; }
};
class CFrameOverlayOptionsList : public CObjectArrayTemplate<CFrameOverlayOptions, CFrameOverlayOptionsExtension> {
public:
    CFrameOverlayOptionsList();
    bool HasBrowserItems() override { return true; }
    CImageBrowserItemBridge* CreateBrowserItem(int index) override;
    // A failed load's message ends with the file it came from, so that the fatal report names the broken page.
    CObject* LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) override;
};

// The asset browser's item for a page: the page drawn with its guides over its preview frame, rebuilt every third
// of a second so that edits to the page show at once.
class CFrameOverlayBrowserItem : public CImageBrowserItemBridge {
public:
    CFrameOverlayBrowserItem(CObjectFileArray* list, int index);
    ~CFrameOverlayBrowserItem() override;

    void Draw(CFrameInterface* destination, const CIntPoint& point) override;
    void Update(float seconds) override;
    void GetBounds(CIntRect& rect) override;

    CFrame* GetPreview() const { return m_Preview.get(); }

private:
    // The page's "Frame To Preview On", else the frame named like the page, else the first frame; null when the
    // frame list has none.
    CFrame* FindBackground() const;
    void Build();

    std::unique_ptr<CFrame> m_Preview;
    float m_SinceBuild = 0.0f;
};
CFrameOverlayOptionsList& GetFrameOverlayOptionsList();

// The font list that the overlays' "Text Font" properties name; the font code installs it at start-up (fonts
// sit above frames). Until then those properties read and write no font.
void SetFrameOverlayFontList(CVirtualArray* fonts);
