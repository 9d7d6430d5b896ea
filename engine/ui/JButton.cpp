// Push buttons, radio buttons, toggles and check boxes: state, commands, clicks through the pointer, keys and hot
// keys, images and tool tips, and the check boxes' own layout and drawing.
#include "engine/ui/JButton.h"

#include "engine/app/SoundList.h"
#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/Command.h"
#include "engine/object/GamePlugIn.h"
#include "engine/shapes/Font.h"
#include "engine/ui/DimmedDrawing.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinTheme.h"
#include "engine/ui/WindowSkin.h"

#include <algorithm>
#include <cmath>

namespace {

// Key code that clicks the button in KeyPressed.
constexpr int kKeySpace = 32;

// Stores an owned command in its slot, deleting the one it replaces.
void ReplaceOwnedCommand(CCommand*& slot, CCommand* command) {
    // Skipping the delete when the same command is stored again keeps the slot from pointing at a
    // command it has just deleted.
    if (command != slot)
        delete slot;
    slot = command;
}

// Caption width for layout; without a font it is 0, and an empty title measures as narrow "XXX" so
// an untitled control still reserves room beside its box.
int TextWidthOrPlaceholder(const CJWindow* window) {
    CFont* font = window->GetFont();
    if (!font)
        return 0;
    return window->GetText().IsEmpty() ? font->GetNarrowTextWidth("XXX") : font->GetTextWidth(window->GetText());
}

} // namespace

// ---- construction ----

CJButton::CJButton(CJWindow* parent) : CJWindow(parent) {
    Construct(nullptr);
}

CJButton::CJButton(CJWindow* parent, const CJString& title, CJButton* group) : CJWindow(parent, title) {
    Construct(group);
}

CJButton::CJButton(CJWindow* parent, const char* title, CJButton* group) : CJWindow(parent, title) {
    Construct(group);
}

// Shared by every constructor: outline, hover and hot-key behaviour, ring membership, the theme's
// skin, then the first size.
void CJButton::Construct(CJButton* group) {
    SetOutlined(true);
    SetHoverWithChildren(true);
    SetHotKeyGoesToSelf(true);
    // The new button goes into the ring right after the group button. Example: group G alone gives
    // G→A→G; adding B gives G→B→A→G. Only an ungrouped button is made a tab stop here.
    if (group) {
        group->SetTabStop(false);
        if (group->m_NextInGroup) {
            m_NextInGroup = group->m_NextInGroup;
            group->m_NextInGroup = this;
        } else {
            group->m_NextInGroup = this;
            m_NextInGroup = group;
        }
    } else {
        SetTabStop(true);
    }
    if (CSkinTheme* theme = GetTheme())
        m_Skin = theme->CreateButtonSkin(this);
    // Qualified so the call is plainly CJButton's own during construction; a derived class sizes
    // itself in its own constructor.
    CJButton::FitToCaption();
}

CJButton::~CJButton() {
    // Leaving the ring keeps the remaining members from pointing at a deleted button when a group is taken apart
    // one button at a time.
    LeaveGroup();
    delete m_ClickCommand;
    delete m_RightButtonCommand;
    delete m_DoubleClickCommand;
    delete m_PointerEnterCommand;
    delete m_PointerLeaveCommand;
    delete m_Skin;
}

// Walks the ring to find this button's predecessor and links it past this one. Example: G→B→A→G
// with B leaving gives G→A→G; in a two-member ring A→B→A, the one left (B) ends ungrouped with a
// null link.
void CJButton::LeaveGroup() {
    if (!m_NextInGroup)
        return;
    CJButton* previous = m_NextInGroup;
    while (previous->m_NextInGroup != this)
        previous = previous->m_NextInGroup;
    previous->m_NextInGroup = m_NextInGroup == previous ? nullptr : m_NextInGroup;
    m_NextInGroup = nullptr;
}

// ---- commands and state ----

void CJButton::SetCommand(CCommand* command) {
    ReplaceOwnedCommand(m_ClickCommand, command);
}

void CJButton::SetDoubleClickCommand(CCommand* command) {
    ReplaceOwnedCommand(m_DoubleClickCommand, command);
}

void CJButton::SetRightButtonCommand(CCommand* command) {
    ReplaceOwnedCommand(m_RightButtonCommand, command);
}

void CJButton::SetPointerEnterCommand(CCommand* command) {
    ReplaceOwnedCommand(m_PointerEnterCommand, command);
}

void CJButton::SetPointerLeaveCommand(CCommand* command) {
    ReplaceOwnedCommand(m_PointerLeaveCommand, command);
}

bool CJButton::HandleSkinMessage(CMessage* message) {
    return m_Skin && m_Skin->HandleMessage(message);
}

void CJButton::FitToCaption() {
    if (m_Skin)
        m_Skin->FitToCaption();
}

void CJButton::SetCaptionAlignment(int alignment) {
    m_CaptionAlignment = alignment;
}

// The state is stored first, so the ring walk below skips this button. Each other checked member
// is unchecked through its own SetChecked, which only clears its tab stop; the walk also stops at
// a null link.
void CJButton::SetChecked(int checked) {
    m_Checked = checked;
    if (!m_NextInGroup)
        return;
    if (checked) {
        SetTabStop(true);
        for (CJButton* member = m_NextInGroup; member && member != this; member = member->m_NextInGroup)
            if (member->m_Checked)
                member->SetChecked(0);
    } else {
        SetTabStop(false);
    }
}

// Lets a caller poll for a click once: a second call returns false until the next click.
bool CJButton::TakeClicked() {
    const bool clicked = m_Clicked;
    m_Clicked = false;
    return clicked;
}

void CJButton::Click() {
    PlayClickSound();
    RunCommand();
}

void CJButton::RunCommand() {
    MarkClicked();
    ExecuteClick();
}

// The frame flag is set only when the button is on screen; Draw clears it, so the pressed look
// lasts for one drawn frame.
void CJButton::MarkClicked() {
    m_Clicked = true;
    if (IsShownOnScreen())
        m_ClickedThisFrame = true;
}

void CJButton::ExecuteClick() {
    if (m_ClickCommand)
        m_ClickCommand->Execute();
    else
        NotifyParent(kNotifyUsed);
}

void CJButton::RequestSound(const char* name) {
    CPlaySoundMessage message{CJString(name)};
    BroadcastToGamePlugIns(message);
}

void CJButton::PlayClickSound() {
    RequestSound("UI/Button Action.wav");
}

bool CJButton::IsImagePixelOpaque(const CIntPoint& point) {
    CFrame* image = m_PressedImage ? m_PressedImage : m_Image;
    return image && image->IsOpaqueAt(point.x, point.y);
}

// Example: with scroll (5, 3) the client point (10, 4) tests as (5, 1) against the button's width
// and height.
bool CJButton::HitTest(const CIntPoint& clientPoint) {
    // The client point carries the scroll position; the button's area starts at the scroll origin.
    const int x = clientPoint.x - GetScrollX();
    const int y = clientPoint.y - GetScrollY();
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return false;
    // The per-pixel test runs only when both a pressed image and a frame image are set; otherwise
    // the whole rectangle hits.
    if (m_PreciseHitTest && m_PressedImage && m_FrameImage)
        return IsImagePixelOpaque(clientPoint);
    return true;
}

// ---- pointer ----

bool CJButton::MouseDown(int button, const CIntPoint& point) {
    // Left button: a second press while pressed is swallowed, and the base class gets the press
    // first, so its handling takes priority over the button's own.
    if (button == 0) {
        if (m_Pressed)
            return true;
        if (CJWindow::MouseDown(button, point))
            return true;
        const CIntPoint client = ScreenToClient(point);
        if (!HitTest(client))
            return false;
        // The press point, in client coordinates, is where MouseMove measures the drag distance
        // from.
        m_ButtonPressPoint = client;
        m_Pressed = true;
        m_PointerInside = true;
        if (m_AutoRepeat)
            RequestMouseRepeat(0, 0);
        return true;
    }
    if (CJWindow::MouseDown(button, point))
        return true;
    // Other buttons: only button 1 with a right-button command is taken; everything else goes on
    // unhandled.
    if (button == 1 && m_RightButtonCommand) {
        m_RightButtonCommand->Execute();
        return true;
    }
    return false;
}

// With auto-repeat each repeat while the left button is held clicks again; MouseUp then adds no
// click of its own.
bool CJButton::MouseRepeat(int button, const CIntPoint&) {
    if (button != 0 || !m_Pressed)
        return false;
    Click();
    return true;
}

bool CJButton::MouseMove(const CIntPoint& point, const CIntPoint& delta, CSequence** cursor) {
    const bool handled = CJWindow::MouseMove(point, delta, cursor);
    const CIntPoint client = ScreenToClient(point);
    const bool wasInside = m_PointerInside;
    // The pointer counts as inside only when it is within the screen rectangle and passes HitTest.
    m_PointerInside = GetScreenRect().Contains(point.x, point.y) && HitTest(client);
    // Enter and leave commands run only on a change of state, and only while the button is enabled
    // in its parent.
    if (IsEnabledInParent() && wasInside != m_PointerInside) {
        if (!m_PointerInside) {
            if (m_PointerLeaveCommand)
                m_PointerLeaveCommand->Execute();
        } else {
            if (m_PointerEnterCommand)
                m_PointerEnterCommand->Execute();
            OnPointerEnter();
        }
    }
    if (m_Draggable && !GetCaptureMask() && m_Pressed) {
        const int dx = client.x - m_ButtonPressPoint.x;
        const int dy = client.y - m_ButtonPressPoint.y;
        // A drag starts once the pointer moves more than 4 pixels from the press point. Example:
        // dx 3, dy 3 gives 18 and starts; dx 4, dy 0 gives 16 and does not.
        if (dx * dx + dy * dy > 16) {
            m_PressPoint = point;
            m_DragDistance = 0;
            CSequence* dragCursor = nullptr;
            // When the drag is accepted, capture bit 1 is set and the press is cancelled, so the
            // later release does not click.
            if (OnMouseDrag(point, CIntPoint(), 1u, &dragCursor)) {
                m_CaptureMask = static_cast<uint8_t>(m_CaptureMask | 1u);
                m_Pressed = false;
            }
        }
    }
    return handled;
}

bool CJButton::MouseUp(int button, const CIntPoint& point) {
    const bool handled = CJWindow::MouseUp(button, point);
    if (button != 0 || !m_Pressed)
        return handled;
    m_Pressed = false;
    // A release outside the button cancels the click; so does one after an auto-repeat click has
    // already fired.
    if (m_PointerInside && !HasMouseRepeatFired())
        Click();
    // Only the release of this button's own press is taken: releases meant for buttons behind it go on.
    return true;
}

// The base class sees the double click first; only the left button runs the double-click command.
bool CJButton::MouseDoubleClick(int button, const CIntPoint& point, bool* alsoPress) {
    if (CJWindow::MouseDoubleClick(button, point, alsoPress))
        return true;
    if (button != 0 || !m_DoubleClickCommand)
        return false;
    m_DoubleClickCommand->Execute();
    return true;
}

// Over the hit area a non-empty tool tip is shown; elsewhere, as over transparent pixels, the
// parent handles the hover.
bool CJButton::OnMouseOver(const CIntPoint& point) {
    if (HitTest(ScreenToClient(point))) {
        if (!m_ToolTipText.IsEmpty()) {
            ShowToolTipEx(m_ToolTipKind, m_ToolTipUnderlineStart, m_ToolTipText, -1, -1, m_ToolTipUnderlineLength);
            return true;
        }
        return CJWindow::OnMouseOver(point);
    }
    return GetParent() ? GetParent()->OnMouseOver(point) : false;
}

// ---- keys ----

bool CJButton::KeyPressed(int key) {
    // These keys are handled only while IsLevelEditorOpen is true; otherwise every key goes to the
    // base class.
    if (IsLevelEditorOpen()) {
        if (key == kKeySpace) {
            Click();
            return true;
        }
        // Arrow keys move within the ring and click the target: right goes to the next member,
        // left walks round to the predecessor. Example: in G→B→A→G, left from B reaches G.
        if (m_NextInGroup && m_NextInGroup != this && (key == kKeyRight || key == kKeyLeft)) {
            CJButton* target = m_NextInGroup;
            if (key == kKeyLeft) {
                target = this;
                while (target->m_NextInGroup != this)
                    target = target->m_NextInGroup;
            }
            if (GetParent())
                GetParent()->ActivateChild(target);
            target->Click();
            return true;
        }
    }
    return CJWindow::KeyPressed(key);
}

// A disabled button leaves the hot key unhandled.
bool CJButton::OnHotKey() {
    if (!IsEnabled())
        return false;
    Click();
    return true;
}

void CJButton::SetActive(bool active) {
    CJWindow::SetActive(active);
}

// The enabled state follows the click command only when it has a can-execute query; other commands
// leave it alone.
void CJButton::UpdateCommandState() {
    if (m_ClickCommand && m_ClickCommand->HasCanExecuteQuery())
        SetEnabled(m_ClickCommand->CanExecute());
    CJWindow::UpdateCommandState();
}

// ---- images and tool tips ----

void CJButton::TakeToolTipFromTitle(int underlineLength) {
    // An existing tool tip or an empty title leaves things as they are; the title's hot-key
    // position becomes the tip's underline start.
    if (!m_ToolTipText.IsEmpty() || GetText().IsEmpty())
        return;
    m_ToolTipText = GetText();
    m_ToolTipKind = 1;
    m_ToolTipUnderlineStart = GetHotKeyPosition();
    m_ToolTipUnderlineLength = underlineLength;
}

// The image is stored even when null, but a null image skips sizing and the tool tip.
void CJButton::SetImage(CFrame* image, bool pressed, bool centred) {
    m_CentreImage = centred;
    if (pressed)
        m_PressedImage = image;
    else
        m_Image = image;
    if (!image)
        return;
    // A pressed image removes the outline and the bevel before sizing, so the button is exactly
    // the image. Example: a 32×20 image with bevel 2 gives 36×24; with a pressed image, bevel 0
    // gives 32×20.
    if (pressed) {
        SetOutlined(false);
        m_BevelWidth = 0;
    }
    const int bevel = GetBevelWidth();
    SetSize(image->GetWidth() + 2 * bevel, image->GetHeight() + 2 * bevel);
    if (GetParent())
        GetParent()->GrowToFit(this, kDefaultGap);
    TakeToolTipFromTitle(1);
}

void CJButton::SetImages(CFrame* image, CFrame* pressedImage, CFrame* frameImage, bool placeByImages, int x, int y) {
    m_Image = image;
    m_PressedImage = pressedImage;
    m_FrameImage = frameImage;
    // The union of the set images' bounds gives the size. Example: image (0,0)-(32,32) with frame
    // (-4,-4)-(36,36) gives (-4,-4)-(36,36), 40×40 before the bevel.
    if (pressedImage || placeByImages) {
        SetOutlined(false);
        m_BevelWidth = 0;
    }
    CIntRect all;
    bool any = false;
    for (CFrame* frame : {image, pressedImage, frameImage}) {
        if (!frame)
            continue;
        CIntRect bounds;
        frame->GetBounds(bounds);
        if (!any)
            all = bounds;
        else
            all.Set(std::min(all.left, bounds.left), std::min(all.top, bounds.top), std::max(all.right, bounds.right),
                    std::max(all.bottom, bounds.bottom));
        any = true;
    }
    const int bevel = GetBevelWidth();
    SetSize(all.Width() + 2 * bevel, all.Height() + 2 * bevel);
    // Moving to the union's corner and scrolling by the same offset keeps each image at its own
    // offset relative to (x, y).
    if (placeByImages) {
        MoveTo(x + all.left, y + all.top);
        SetScrollPosition(all.left, all.top);
    }
    if (GetParent())
        GetParent()->GrowToFit(this, kDefaultGap);
    TakeToolTipFromTitle(GetUnderlineLength());
}

void CJButton::SetToolTipEx(const CJString& text, int underlineStart, int kind, int underlineLength) {
    m_ToolTipText = text;
    m_ToolTipUnderlineStart = underlineStart;
    m_ToolTipKind = kind;
    // An underline start without a length gets a one-character underline; a start of -1 keeps the
    // length given.
    m_ToolTipUnderlineLength = underlineLength == 0 && underlineStart != -1 ? 1 : underlineLength;
}

void CJButton::SetToolTip(const char* text, int kind) {
    SetToolTip(text ? CJString(text) : CJString(), kind);
}

void CJButton::SetToolTip(const CJString& text, int kind) {
    m_ToolTipText = text;
    m_ToolTipKind = kind;
    m_ToolTipUnderlineStart = -1;
}

// Clearing the tip here means the next SetImage or SetImages takes the title as the tip again.
void CJButton::SetShowCaptionWithImage(bool show) {
    m_ShowCaptionWithImage = show;
    m_ToolTipText = CJString();
    m_ToolTipKind = 1;
}

// ---- drawing ----

void CJButton::Draw(CFrameInterface* frame) {
    // The skin draws before the frame flag is cleared, so a click gives the pressed look once; the
    // base class then draws the children.
    if (m_Skin)
        m_Skin->Draw(frame);
    m_ClickedThisFrame = false;
    CJWindow::Draw(frame);
}

// ---- radio buttons and toggles ----

void CJRadioButton::PlayClickSound() {
    RequestSound("UI/Button Switch.wav");
}

void CJRadioButton::Click() {
    // A checked member of a group ignores the click entirely (no sound, no command); an ungrouped
    // radio button toggles.
    if (m_Checked && m_NextInGroup)
        return;
    PlayClickSound();
    SetChecked(m_Checked ? 0 : 1);
    MarkClicked();
    ExecuteClick();
}

bool CJRadioButton::OnHotKey() {
    if (m_Checked || !IsEnabled())
        return false;
    Click();
    return true;
}

void CJToggleRadioButton::PlayClickSound() {
    RequestSound("UI/Button Switch.wav");
}

void CJToggleRadioButton::Click() {
    // Toggles even inside a group; checking still unchecks the other members through SetChecked.
    PlayClickSound();
    SetChecked(m_Checked ? 0 : 1);
    MarkClicked();
    ExecuteClick();
}

// ---- check boxes ----

CJCheckBox::CJCheckBox(CJWindow* parent) : CJButton(parent) {
    ConstructCheckBox(nullptr);
}

CJCheckBox::CJCheckBox(CJWindow* parent, const CJString& title, CJButton* group, bool* boundFlag)
    : CJButton(parent, title, group) {
    ConstructCheckBox(boundFlag);
}

CJCheckBox::CJCheckBox(CJWindow* parent, const char* title, CJButton* group, bool* boundFlag)
    : CJButton(parent, title, group) {
    ConstructCheckBox(boundFlag);
}

// The box is two pixels taller than a font line; a bound flag is stored before Layout so the first
// state comes from it.
void CJCheckBox::ConstructCheckBox(bool* boundFlag) {
    CFont* font = GetFont();
    m_BoxSize = (font ? font->GetLineHeight() : 0) + 2;
    m_BoundFlag = boundFlag;
    Layout();
}

CJCheckBox::~CJCheckBox() = default;

int CJCheckBox::CaptionWidth() const {
    return TextWidthOrPlaceholder(this);
}

// Example: line height 14 gives box 16; caption 40 wide gives width 57; ascent 11 gives height
// max(16, 13) = 16. Layout also resets the box to the left side.
void CJCheckBox::Layout() {
    SetOutlined(false);
    m_BoxOnRight = false;
    CFont* font = GetFont();
    const int ascent = font ? font->GetAscent() : 0;
    SetSize(m_BoxSize + CaptionWidth() + 1, std::max(m_BoxSize, ascent + 2));
    if (m_BoundFlag)
        SetChecked(*m_BoundFlag ? 1 : 0);
}

void CJCheckBox::SetText(const CJString& text) {
    CJButton::SetText(text);
    Layout();
}

void CJCheckBox::SetBoundFlag(bool* flag) {
    m_BoundFlag = flag;
    if (m_BoundFlag)
        SetChecked(*m_BoundFlag ? 1 : 0);
}

void CJCheckBox::SetBoxOnRight(bool right) {
    m_BoxOnRight = right;
}

void CJCheckBox::PlayClickSound() {
    RequestSound("UI/Button Switch.wav");
}

// The new state goes into the bound flag before SetChecked and the command, so a command reads the
// updated flag.
void CJCheckBox::Click() {
    if (m_Checked && m_NextInGroup)
        return;
    const int state = m_Checked ? 0 : 1;
    PlayClickSound();
    if (m_BoundFlag)
        *m_BoundFlag = state != 0;
    SetChecked(state);
    MarkClicked();
    ExecuteClick();
}

void CJCheckBox::Draw(CFrameInterface* frame) {
    // A check box given images draws like a button, through the skin.
    if (m_Image || m_PressedImage || m_FrameImage) {
        CJButton::Draw(frame);
        return;
    }
    {
        // The dimming ends with this block, so the children drawn by CJWindow::Draw keep full
        // opacity.
        CDimmedDrawing dim(!IsEnabledInParent());
        DrawCaption(frame, m_BoxOnRight ? -1 : m_BoxSize, 1);
        // With the box on the right it starts one pixel past the caption.
        const int x = m_BoxOnRight ? CaptionWidth() + 1 : 0;
        // A press with the pointer inside shows the pressed box without a tick, even when checked.
        if (m_Pressed && m_PointerInside) {
            DrawBoxPressed(frame, x, 0);
        } else if (m_Checked) {
            DrawBoxPressed(frame, x, 0);
            DrawTick(frame, x, 0);
        } else if (m_PointerInside) {
            DrawBoxHover(frame, x, 0);
        } else {
            DrawBox(frame, x, 0);
        }
    }
    m_ClickedThisFrame = false;
    CJWindow::Draw(frame);
}

void CJCheckBox::DrawBox(CFrameInterface* frame, int x, int y) {
    CIntRect box;
    box.SetFromSize(x, y, m_BoxSize, m_BoxSize);
    DrawBevel(GetFont(), frame, box, false, 15, true);
}

void CJCheckBox::DrawBoxPressed(CFrameInterface* frame, int x, int y) {
    CJCheckBox::DrawBox(frame, x, y);
}

void CJCheckBox::DrawBoxHover(CFrameInterface* frame, int x, int y) {
    CJCheckBox::DrawBox(frame, x, y);
}

// Two diagonals inset one pixel, in the background colour. Example: box 16 draws (1,1)-(14,14) and
// (14,1)-(1,14).
void CJCheckBox::DrawTick(CFrameInterface* frame, int x, int y) {
    const int s = m_BoxSize;
    frame->DrawLine(x + 1, y + 1, x + s - 2, y + s - 2, GetBackgroundColor());
    frame->DrawLine(x + s - 2, y + 1, x + 1, y + s - 2, GetBackgroundColor());
}

void CJCheckBox::DrawCaption(CFrameInterface* frame, int x, int y) {
    DrawText(frame, x, y, 0);
}

// ---- image check boxes ----

CJImageCheckBox::CJImageCheckBox(CJWindow* parent) : CJCheckBox(parent) {}

CJImageCheckBox::CJImageCheckBox(CJWindow* parent, const CJString& title, CJButton* group, bool* boundFlag)
    : CJCheckBox(parent, title, group, boundFlag) {}

CJImageCheckBox::CJImageCheckBox(CJWindow* parent, const char* title, CJButton* group, bool* boundFlag)
    : CJCheckBox(parent, title, group, boundFlag) {}

// The pictures are not owned; the pointers are only cleared here.
CJImageCheckBox::~CJImageCheckBox() {
    m_BoxImage = m_HoverBoxImage = m_MeasuredBoxImage = m_NormalBoxImage = m_TickImage = nullptr;
    m_BackgroundImage = m_CheckedBackgroundImage = nullptr;
}

void CJImageCheckBox::DrawBoxPressed(CFrameInterface* frame, int x, int y) {
    // When checked, the tick picture stands for the whole pressed box; without either picture the
    // plain bevelled box is drawn.
    CFrame* image = m_TickImage && m_Checked ? m_TickImage : m_BoxImage;
    if (image)
        frame->BlitAt(image, x, y, GetBlitTrans());
    else
        CJCheckBox::DrawBox(frame, x, y);
}

void CJImageCheckBox::DrawBoxHover(CFrameInterface* frame, int x, int y) {
    // Without a hover picture this falls back through the virtual DrawBox, so a normal box picture
    // is still used.
    if (m_HoverBoxImage)
        frame->BlitAt(m_HoverBoxImage, x, y, GetBlitTrans());
    else
        DrawBox(frame, x, y);
}

void CJImageCheckBox::DrawBox(CFrameInterface* frame, int x, int y) {
    if (m_NormalBoxImage)
        frame->BlitAt(m_NormalBoxImage, x, y, GetBlitTrans());
    else
        CJCheckBox::DrawBox(frame, x, y);
}

void CJImageCheckBox::DrawTick(CFrameInterface* frame, int x, int y) {
    if (m_TickImage)
        frame->BlitAt(m_TickImage, x, y, GetBlitTrans());
    else
        CJCheckBox::DrawTick(frame, x, y);
}

void CJImageCheckBox::DrawCaption(CFrameInterface* frame, int x, int) {
    // The background goes at the button's origin; the checked one is used only when it is set and
    // the box is checked.
    if (CFrame* background = m_Checked && m_CheckedBackgroundImage ? m_CheckedBackgroundImage : m_BackgroundImage)
        frame->BlitAt(background, 0, 0, GetBlitTrans());
    CFont* font = GetFont();
    const int tickHeight = m_TickImage ? m_TickImage->GetHeight() : m_BoxSize;
    const int fontHeight = font ? font->GetHeightScaled() : 0;
    // The caption is centred on the tick's height (or the box size); the y passed in is ignored.
    // Example: tick 20, font 13 gives lround(3.5) = 4.
    const int y = static_cast<int>(std::lround((tickHeight - fontHeight) / 2.0));
    DrawText(frame, x, y, 0);
}

// Box size is the widest picture and height the tallest. Example: box 18×18 and tick 20×16 give
// box 20 and height 18. With no pictures the size stays as it was.
void CJImageCheckBox::FitToImages() {
    int w = 0;
    int h = 0;
    for (CFrame* image : {m_BoxImage, m_HoverBoxImage, m_MeasuredBoxImage, m_NormalBoxImage, m_TickImage}) {
        if (!image)
            continue;
        w = std::max(w, image->GetWidth());
        h = std::max(h, image->GetHeight());
    }
    if (w == 0 && h == 0)
        return;
    m_BoxSize = w;
    SetSize(CaptionWidth() + w + 1, h);
}

void CJImageCheckBox::SetFirstPicture(CFrame* image) {
    m_BoxImage = image;
    FitToImages();
}

void CJImageCheckBox::SetSecondPicture(CFrame* image) {
    m_NormalBoxImage = image;
    FitToImages();
}

void CJImageCheckBox::SetThirdPicture(CFrame* image) {
    m_TickImage = image;
    FitToImages();
}

void CJImageCheckBox::SetHoverBoxPicture(CFrame* image) {
    m_HoverBoxImage = image;
    FitToImages();
}

// The backgrounds do not change the size.
void CJImageCheckBox::SetBackgroundPictures(CFrame* background, CFrame* checkedBackground) {
    m_BackgroundImage = background;
    m_CheckedBackgroundImage = checkedBackground;
}
