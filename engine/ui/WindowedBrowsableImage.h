// CWindowedBrowsableImage shows one asset of an asset list through an image-browser item bridge, can slide an
// outgoing item out while the new one slides in, and reports a click to its parent or runs a command.
#pragma once

#include "engine/ui/JWindow.h"

class CCommand;
class CImageBrowserItemBridge;
class CObjectFileArray;

class CWindowedBrowsableImage : public CJWindow {
public:
    explicit CWindowedBrowsableImage(CJWindow* parent);
    CWindowedBrowsableImage(CJWindow* parent, CObjectFileArray* list, int item);
    ~CWindowedBrowsableImage() override;

    // Deletes the old bridge; sizes the window to the new one's bounds (300 x 300 without bounds).
    void SetBridge(CImageBrowserItemBridge* bridge);
    void SetToolTip(const CJString& text, int kind);
    // Every added field back to its start (fill colour transparent).
    void Reset();

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    bool OnMouseOver(const CIntPoint& point) override;

    CImageBrowserItemBridge* GetBridge() const { return m_Bridge; }
    // Owned; replaces (deletes) the previous one.
    void SetOutgoingItem(CImageBrowserItemBridge* item);
    void SetClickCommand(CCommand* command);

    // Public state that the window's owners set to start a slide or change the layout.
    CIntRect m_ItemBounds;
    CIntPoint m_HotSpot;
    CImageBrowserItemBridge* m_OutgoingItem = nullptr;
    CIntPoint m_OutgoingOffset;
    float m_Progress = 1.0f;
    float m_Speed = 0.0f;
    int32_t m_SlideDirection = 1;
    CJString m_ToolTipText;
    int32_t m_ToolTipKind = 0;
    bool m_CenterHorizontally = true;
    bool m_CenterVertically = true;
    CIntPoint m_FixedPosition;
    bool m_UseFixedPosition = false;
    bool m_NotifyOnClick = true;

private:
    CIntPoint GetItemPosition() const;

    CImageBrowserItemBridge* m_Bridge = nullptr;
    CCommand* m_ClickCommand = nullptr;
};
