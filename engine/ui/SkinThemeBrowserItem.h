// The asset browser's item for a skin theme: a small live frame window built under the theme (a button, a check
// box, a label and a text field), rebuilt every quarter second so that edits to the theme show at once.
#pragma once

#include "engine/frames/ImageBrowserItem.h"

class CJFrameWindow;

class CSkinThemeBrowserItem : public CImageBrowserItemBridge {
public:
    // list: the theme list; index: the theme's index in it.
    CSkinThemeBrowserItem(CObjectFileArray* list, int index);
    ~CSkinThemeBrowserItem() override;

    // The preview drawn with its top-left corner at the point of the destination.
    void Draw(CFrameInterface* destination, const CIntPoint& point) override;
    // Rebuilds the preview when the rebuild timer ran out, then updates it.
    void Update(float seconds) override;
    bool Click(bool held, const CIntPoint& point) override;
    // The preview's size with 50 pixels around it, where titles and borders may reach.
    void GetBounds(CIntRect& rect) override;

    CJFrameWindow* GetPreview() const { return m_Preview; }

private:
    void Build();

    CJFrameWindow* m_Preview = nullptr;
    float m_RebuildTimer = 0.0f;
};
