// The browsable image window: its bridge draws the shown item (centred or at a fixed point), an outgoing item
// slides out while the new one slides in, and a press goes to the bridge, then to the click command or the parent.
#include "engine/ui/WindowedBrowsableImage.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitTrans.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ImageBrowserItem.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Command.h"
#include "engine/object/MathTables.h"

#include <numbers>

CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* parent) : CJWindow(parent, "~CWindowedBrowsableImage") {
    Reset();
}

// The bridge comes only from a frame list or a sequence list; for any other list, or when no item
// is made, the window stays empty at its reset state.
CWindowedBrowsableImage::CWindowedBrowsableImage(CJWindow* parent, CObjectFileArray* list, int item)
    : CWindowedBrowsableImage(parent) {
    CImageBrowserItemBridge* bridge = nullptr;
    if (auto* frames = dynamic_cast<CFrameList*>(list))
        bridge = frames->CreateBrowserItem(item);
    else if (auto* sequences = dynamic_cast<CSequenceList*>(list))
        bridge = sequences->CreateBrowserItem(item);
    if (bridge)
        SetBridge(bridge);
}

CWindowedBrowsableImage::~CWindowedBrowsableImage() {
    // The window owns the bridge, the outgoing item and the click command.
    delete m_Bridge;
    delete m_OutgoingItem;
    delete m_ClickCommand;
}

void CWindowedBrowsableImage::Reset() {
    // Each owned object is deleted before its pointer is cleared, so calling Reset twice deletes
    // nothing twice.
    delete m_Bridge;
    m_Bridge = nullptr;
    delete m_OutgoingItem;
    m_OutgoingItem = nullptr;
    delete m_ClickCommand;
    m_ClickCommand = nullptr;
    m_ItemBounds = CIntRect();
    m_HotSpot = CIntPoint();
    m_OutgoingOffset = CIntPoint();
    m_Progress = 1.0f;
    m_Speed = 0.0f;
    m_SlideDirection = 1;
    m_ToolTipText = CJString();
    m_ToolTipKind = 0;
    m_CenterHorizontally = true;
    m_CenterVertically = true;
    m_FixedPosition = CIntPoint();
    m_UseFixedPosition = false;
    m_NotifyOnClick = true;
    // The text colour serves as the fill colour, and its zero alpha makes Draw skip the fill.
    SetTextColor(CColor(0, 0, 0, 0));
}

void CWindowedBrowsableImage::SetBridge(CImageBrowserItemBridge* bridge) {
    // Setting the current bridge again keeps it rather than deleting it.
    if (bridge != m_Bridge)
        delete m_Bridge;
    m_Bridge = bridge;
    if (!bridge)
        return;
    bridge->GetBounds(m_ItemBounds);
    // A right or bottom edge below -9998 marks an item with no bounds: it gets a 300-by-300 window
    // with the hot spot at its centre.
    if (m_ItemBounds.right < -9998 || m_ItemBounds.bottom < -9998) {
        SetSize(300, 300);
        m_HotSpot = CIntPoint{150, 150};
    } else {
        SetSize(m_ItemBounds.Width(), m_ItemBounds.Height());
        // The hot spot undoes the bounds' offset: bounds (-20, -10, 80, 40) give a 100-by-50
        // window with the hot spot at (20, 10).
        m_HotSpot = CIntPoint{-m_ItemBounds.left, -m_ItemBounds.top};
    }
}

void CWindowedBrowsableImage::SetOutgoingItem(CImageBrowserItemBridge* item) {
    // Passing the current pointer again keeps it; any other value deletes the old one.
    if (item != m_OutgoingItem)
        delete m_OutgoingItem;
    m_OutgoingItem = item;
}

void CWindowedBrowsableImage::SetClickCommand(CCommand* command) {
    if (command != m_ClickCommand)
        delete m_ClickCommand;
    m_ClickCommand = command;
}

void CWindowedBrowsableImage::SetToolTip(const CJString& text, int kind) {
    m_ToolTipText = text;
    m_ToolTipKind = kind;
}

void CWindowedBrowsableImage::Update(float seconds) {
    if (m_Bridge)
        m_Bridge->Update(seconds);
    if (m_OutgoingItem)
        m_OutgoingItem->Update(seconds);
    if (m_Progress < 1.0f) {
        // The slide advances by speed per second, so a speed of 2 takes a slide from 0 to 0.5 in
        // 0.25 seconds. When it reaches 1, the outgoing item is deleted and the progress is held
        // at exactly 1.
        m_Progress += seconds * m_Speed;
        if (m_Progress >= 1.0f) {
            delete m_OutgoingItem;
            m_OutgoingItem = nullptr;
            m_Progress = 1.0f;
        }
    }
}

CIntPoint CWindowedBrowsableImage::GetItemPosition() const {
    if (m_UseFixedPosition)
        return m_FixedPosition;
    int offsetX = 0;
    int offsetY = 0;
    // Centring needs bounds with height. A 100-pixel item in a 300-pixel window is offset by 100,
    // on top of the hot spot.
    if (m_ItemBounds.top < m_ItemBounds.bottom) {
        if (m_CenterHorizontally)
            offsetX = (GetWidth() - m_ItemBounds.Width()) / 2;
        if (m_CenterVertically)
            offsetY = (GetHeight() - m_ItemBounds.Height()) / 2;
    }
    return CIntPoint{m_HotSpot.x + offsetX, m_HotSpot.y + offsetY};
}

void CWindowedBrowsableImage::Draw(CFrameInterface* frame) {
    if (GetTextColor().m_Alpha > 0) {
        CIntRect rect;
        rect.Set(0, 0, GetContentWidth(), GetContentHeight());
        frame->FillRect(rect, GetTextColor());
    }
    // The eased progress is the sine of progress times pi / 2, so the slide starts fast and slows
    // toward its end.
    const float sine = FastSin(m_Progress * std::numbers::pi_v<float> / 2.0f);
    const int width = GetWidth();
    const int slide = static_cast<int>(sine * static_cast<float>(width));
    if (m_Bridge) {
        CIntPoint position = GetItemPosition();
        // At progress 0 the new item sits one full width off to the side set by the direction, and
        // at 1 it is at its own place. The outgoing item starts at its offset and moves one width
        // the same way.
        position.x += (slide - width) * m_SlideDirection;
        m_Bridge->Draw(frame, position);
    }
    if (m_OutgoingItem) {
        m_OutgoingItem->Draw(frame, CIntPoint{slide * m_SlideDirection + m_OutgoingOffset.x, m_OutgoingOffset.y});
        // Both shared blits are put back at full opacity after the outgoing item is drawn.
        GetBlitTrans()->SetOpacity(1.0f);
        GetBlitNormal()->SetOpacity(1.0f);
    }
}

bool CWindowedBrowsableImage::MouseDown(int button, const CIntPoint& point) {
    // The base window's handling comes first. The bridge then gets the press in item coordinates,
    // the window point minus the item's position.
    if (CJWindow::MouseDown(button, point))
        return true;
    if (m_Bridge) {
        const CIntPoint client = ScreenToClient(point);
        const CIntPoint position = GetItemPosition();
        if (m_Bridge->Click(false, CIntPoint{client.x - position.x, client.y - position.y}))
            return true;
    }
    // Only button 0 reaches the command or the parent. A command replaces the parent notice, and
    // with neither the press is not taken.
    if (button != 0)
        return false;
    if (m_ClickCommand) {
        m_ClickCommand->Execute();
        return true;
    }
    if (m_NotifyOnClick) {
        NotifyParent(kNotifyUsed);
        return true;
    }
    return false;
}

bool CWindowedBrowsableImage::OnMouseOver(const CIntPoint& point) {
    // Without tooltip text the base window's mouse-over handling applies.
    if (m_ToolTipText.IsEmpty())
        return CJWindow::OnMouseOver(point);
    ShowToolTipEx(m_ToolTipKind, -1, m_ToolTipText, -1, -1, 1);
    return true;
}
