// The classic and alpha skins of frame windows, buttons and static texts. Sizes follow the toolkit's unit (font
// line height / 5); the classic skins draw bevels over the window textures, the alpha skins the theme's borders.
#include "engine/ui/WindowSkin.h"

#include "engine/blit/BlitNormalWrapAny.h"
#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Palette.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/Message.h"
#include "engine/shapes/Font.h"
#include "engine/ui/AlphaSkinData.h"
#include "engine/ui/AlphaTheme.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/JWindow.h"
#include "engine/ui/SkinBorder.h"

#include <algorithm>

namespace {

// A null font counts as zero height, so every size derived from it collapses to its fixed part
// instead of reading through a null pointer.
int LineHeight(CFont* font) {
    return font != nullptr ? font->GetLineHeight() : 0;
}

// The height of a title strip: a line and four units.
int TitleStripHeight(CFont* font) {
    // A unit is a fifth of the line height, rounded down before it is multiplied: a 15-pixel line
    // gives 15 + 3 * 4 = 27, and a 12-pixel line gives 12 + 2 * 4 = 20.
    const int h = LineHeight(font);
    return h + h / 5 * 4;
}

// The rectangle is in the window's own coordinates, from (0, 0) to its width and height, whatever
// the window's position in its parent.
CIntRect WindowArea(const CJWindow* window) {
    CIntRect rect;
    rect.Set(0, 0, window->GetWidth(), window->GetHeight());
    return rect;
}

// Gives the shared transparent blit its own opacity back when the skin is done with its images.
class CTransOpacity {
public:
    // Saves the opacity when the object is made; the destructor restores it on every way out of
    // the scope, including after Dim.
    CTransOpacity() : m_Saved(GetBlitTrans()->GetOpacity()) {}
    ~CTransOpacity() { GetBlitTrans()->SetOpacity(m_Saved); }
    CTransOpacity(const CTransOpacity&) = delete;
    CTransOpacity& operator=(const CTransOpacity&) = delete;
    // Applies to every transparent blit until the object is destroyed, so the images drawn after
    // it in the same scope come out faded.
    void Dim() { GetBlitTrans()->SetOpacity(0.4f); }

private:
    float m_Saved;
};

// The id is looked up once, on the first call, and kept in the function-local static.
int RemoveButtonBorderId() {
    static const int s_Id = GetMessageId("Remove Button Border");
    return s_Id;
}

} // namespace

// The base skin takes no message, so the window keeps handling it.
bool CWindowSkin::HandleMessage(CMessage*) {
    return false;
}

// The classic skins use the window's own font for the title.
CFont* CFrameWindowSkin::GetTitleFont() {
    return m_Window->GetFont();
}

// ---- classic frame window ----

void CJWindowClassicFrameWindowSkin::DrawFrame(CFrameInterface* frame) {
    CJFrameWindow* window = m_Window;
    const int W = window->GetWidth();
    const CIntRect area = WindowArea(window);
    // A transparent window keeps whatever lies under it; otherwise the texture is tiled over the
    // whole area, or the background colour fills it when there is no texture.
    if (!window->IsTransparent()) {
        if (CFrame* texture = window->GetBackgroundTexture())
            frame->Blit(texture, area, area, GetTilingBlitType(texture));
        else
            frame->FillRect(area, window->GetBackgroundColor());
    }
    CFont* font = window->GetFont();
    // The outer bevel frames the whole window and is drawn before the title, so the title tile
    // covers the bevel's inside edge.
    CJWindow::DrawBevel(font, frame, area, true, 15, false);
    // An untitled window is only background and bevel, which matches the zero title height below.
    if (window->GetText().IsEmpty())
        return;
    const int h = LineHeight(font);
    const int strip = TitleStripHeight(font);
    // The active tile's presence decides whether a strip is drawn at all; the tile actually used
    // follows the window's active state.
    if (CJWindow::GetWindowTitleTile(true) != nullptr && !window->IsTransparent()) {
        CIntRect dest;
        // The strip sits 3 pixels inside the bevel, and the source is just as large: with W = 200
        // and a 27-pixel strip, both are 194 by 24.
        dest.Set(3, 3, W - 3, strip);
        CFrame* tile = CJWindow::GetWindowTitleTile(window->IsFrameActive());
        if (!dest.IsEmpty() && tile != nullptr) {
            CIntRect source;
            source.Set(0, 0, W - 6, strip - 3);
            frame->Blit(tile, source, dest, GetTilingBlitType(tile));
        }
    }
    // The title is centred on the window's middle and lowered by two units plus one, which is 7
    // pixels for a 15-pixel line.
    if (font != nullptr)
        font->DrawText(frame, window->GetWidth() / 2, h / 5 * 2 + 1, window->GetText(), kJustifyCenter);
    // The separator: a soft dark row over a soft light one, through the shade tables in palette mode.
    for (bool light : {false, true}) {
        // The separator's dark row is at strip + 1 and its light row at strip + 2; 8-bit frames
        // darken or lighten the pixels already there through a shade table, while deeper frames
        // paint the shade colour.
        const int row = strip + (light ? 2 : 1);
        const CPalette* table = frame->GetBitDepth() == 8 ? CJWindow::GetBevelShadeTable(light, false) : nullptr;
        if (table != nullptr)
            frame->RemapRectCoords(1, row, W, row + 1, *table);
        else
            frame->FillRectCoords(1, row, W, row + 1, CJWindow::GetBevelShade(light, false));
    }
}

// The strip plus the two separator rows: 27 + 2 = 29 for a 15-pixel line, and 0 when there is no
// title, so an untitled window has no top inset.
int CJWindowClassicFrameWindowSkin::GetTitleHeight() {
    if (m_Window->GetText().IsEmpty())
        return 0;
    return TitleStripHeight(m_Window->GetFont()) + 2;
}

// ---- alpha frame window ----

void CJWindowAlphaFrameWindowSkin::DrawFrame(CFrameInterface* frame) {
    // The border fills its inside only for an opaque window, and a window with a close button
    // passes 1 so the border can make room for it.
    m_Theme->DrawBorder(m_Window, frame, WindowArea(m_Window), m_Theme->GetData()->m_WindowBorder,
                        !m_Window->IsTransparent(), m_Window->HasCloseButton() ? 1 : 0, false);
}

void CJWindowAlphaFrameWindowSkin::DrawOverlay(CFrameInterface* frame) {
    // The same border is drawn again over the children, without a fill, for its highlights.
    CAlphaSkinData* data = m_Theme->GetData();
    m_Theme->DrawBorder(m_Window, frame, WindowArea(m_Window), data->m_WindowBorder, false,
                        m_Window->HasCloseButton() ? 1 : 0, true);
    if (m_Window->GetText().IsEmpty())
        return;
    CFont* font = data->GetHeadingFont();
    if (font == nullptr)
        return;
    // The title may stand on or above the window's top edge.
    COffsetClippedProxyFrame* proxy = frame->IsKindOf(COffsetClippedProxyFrame::SGetClassInfo())
                                          ? static_cast<COffsetClippedProxyFrame*>(frame)
                                          : nullptr;
    // Only an offset-clipped proxy frame can be widened; on any other frame the title stays
    // clipped to the frame as usual.
    CIntRect saved;
    if (proxy != nullptr) {
        saved = proxy->GetClipRect();
        CIntRect widened = saved;
        // The clip grows 100 pixels upward for the title and is restored right after drawing it,
        // so the children's clipping is unchanged.
        widened.top -= 100;
        proxy->SetClipRect(widened);
    }
    // The title's baseline offset comes from the theme data, plus 5 pixels.
    font->DrawText(frame, m_Window->GetWidth() / 2, data->m_HeadingOffset + 5, m_Window->GetText(), kJustifyCenter);
    if (proxy != nullptr)
        proxy->SetClipRect(saved);
}

CFont* CJWindowAlphaFrameWindowSkin::GetTitleFont() {
    return m_Theme->GetData()->GetHeadingFont();
}

int CJWindowAlphaFrameWindowSkin::GetTitleHeight() {
    if (m_Window->GetText().IsEmpty())
        return 0;
    // A theme value of -1 means the theme sets no inset of its own, and the classic formula
    // applies.
    const int offset = m_Theme->GetData()->m_ContentsOffsetWhenTitlePresent;
    if (offset != -1)
        return offset;
    return TitleStripHeight(m_Window->GetFont()) + 2;
}

// ---- classic button ----

void CJWindowClassicButtonSkin::Draw(CFrameInterface* frame) {
    CJButton* button = m_Window;
    const int W = button->GetWidth(), H = button->GetHeight();
    // A pressed button shifts its contents one pixel right and down.
    const int p = button->IsPressedLook() ? 1 : 0;
    const int bevel = button->GetBevelWidth();
    CFrame* image = button->GetImage();
    CFrame* pressedImage = button->GetPressedImage();
    // The background is skipped for a transparent button, and for an image with no bevel, which
    // covers the button itself.
    if (!(image != nullptr && bevel == 0) && !button->IsTransparent()) {
        // The parent's texture continues under the button and moves with the pressed look.
        const int x = button->GetX(), y = button->GetY();
        CIntRect source, dest;
        // The source rectangle is the button's place in the parent's texture, so the pattern lines
        // up with the parent's. Pressed, the destination starts at (1, 1) and the source loses a
        // row and a column, so both stay the same size.
        source.Set(x, y, x + W - p, y + H - p);
        dest.Set(p, p, W, H);
        if (CFrame* texture = button->GetBackgroundTexture())
            frame->Blit(texture, source, dest, GetTilingBlitType(texture));
    }
    if (image != nullptr || pressedImage != nullptr) {
        // Restores the shared opacity when this block ends, after Dim has faded a disabled
        // button's image.
        CTransOpacity opacity;
        if (!button->IsEnabledInParent()) {
            // The disabled image is drawn at full opacity before Dim; the button's own image then
            // goes over it faded.
            if (CFrame* disabled = button->GetDisabledImage())
                frame->BlitAt(disabled, bevel, bevel, GetBlitTrans());
            opacity.Dim();
        }
        if (pressedImage != nullptr) {
            if (p == 1)
                frame->BlitAt(pressedImage, bevel, bevel, GetBlitTrans());
        } else if (button->IsImageCentred()) {
            frame->BlitAt(image, W / 2 + p, H / 2 + p, GetBlitTrans());
        } else {
            frame->BlitAt(image, bevel + p, bevel + p, GetBlitTrans());
        }
    }
    if (image == nullptr || button->ShowsCaptionWithImage()) {
        CFont* font = button->GetFont();
        const int ascent = font != nullptr ? font->GetAscent() : 0;
        const int alignment = button->GetCaptionAlignment();
        // The caption is centred on its ascent: with H = 20, an ascent of 10 and the button
        // pressed, y = 1 + 5 = 6.
        const int y = p + (H - ascent) / 2;
        // Alignment 0 is left, 1 is centre and any other value is right, and each is kept one
        // pixel inside the bevel.
        const int x = alignment == 0 ? bevel + p + 1 : alignment == 1 ? W / 2 + p : W - bevel + p - 1;
        button->DrawText(frame, x, y, alignment);
    }
    // A frame image replaces the drawn bevel. The bevel looks raised at rest and sunk when
    // pressed, and with a pressed image neither is drawn.
    if (pressedImage == nullptr) {
        if (CFrame* frameImage = button->GetFrameImage())
            frame->BlitAt(frameImage, bevel, bevel, GetBlitTrans());
        else
            CJWindow::DrawBevel(button->GetFont(), frame, WindowArea(button), p == 0, 15, false);
    }
}

void CJWindowClassicButtonSkin::FitToCaption() {
    CJButton* button = m_Window;
    CFont* font = button->GetFont();
    const int bevel = button->GetBevelWidth();
    int width = 0, ascent = 0;
    if (font != nullptr) {
        // An empty caption is sized as if it were "XXX" in narrow text, so a blank button keeps
        // some width.
        width =
            button->GetText().IsEmpty() ? font->GetNarrowTextWidth("XXX", 3) : font->GetTextWidth(button->GetText());
        ascent = font->GetAscent();
    }
    // The size is the text plus a bevel and one pixel on each side: a 40-pixel text with an ascent
    // of 10 and a bevel of 3 gives 48 by 18. A null font leaves only 2 * bevel + 2.
    button->SetSize(width + 2 * bevel + 2, ascent + 2 * bevel + 2);
}

// ---- alpha button ----

CJWindowAlphaButtonSkin::CJWindowAlphaButtonSkin(CJWindowAlphaTheme* theme, CJButton* button)
    : CButtonSkin(button), m_Theme(theme) {
    // An outline would draw on top of the theme's border.
    button->SetOutlined(false);
    // The bevel is a byte of pixels: a count of units beyond that range means nothing (and would overflow).
    button->SetBevelWidth(std::clamp(theme->GetData()->m_SpaceAroundText, 0, 255));
}

bool CJWindowAlphaButtonSkin::HandleMessage(CMessage* message) {
    // A null message, and any message other than "Remove Button Border", is left to the window.
    if (message == nullptr || message->GetId() != RemoveButtonBorderId())
        return false;
    // The flag makes Draw skip the border on every later call, and the window is made transparent
    // so no background is filled either.
    m_BorderRemoved = true;
    CJFrameWindow::SetTransparent(m_Window, true);
    return true;
}

void CJWindowAlphaButtonSkin::Draw(CFrameInterface* frame) {
    CJButton* button = m_Window;
    CAlphaSkinData* data = m_Theme->GetData();
    const int W = button->GetWidth(), H = button->GetHeight();
    const int p = button->IsPressedLook() ? 1 : 0;
    const int bevel = button->GetBevelWidth();
    CFrame* image = button->GetImage();
    CFrame* pressedImage = button->GetPressedImage();
    CFrame* frameImage = button->GetFrameImage();
    const bool grayed = button->IsGrayed();
    if (!m_BorderRemoved && frameImage == nullptr) {
        CSkinBorder* border = data->m_ButtonBorder;
        // A pressed button uses the pressed border when there is one and keeps the normal border
        // otherwise. The hover border needs the pointer inside, an enabled and ungrayed button,
        // and a hover border in the data.
        if (p == 1) {
            if (data->m_PressedButtonBorder != nullptr)
                border = data->m_PressedButtonBorder;
        } else if (button->IsPointerInside() && button->IsEnabled() && !grayed && data->m_HoverButtonBorder) {
            border = data->m_HoverButtonBorder;
        }
        if (border != nullptr)
            m_Theme->DrawBorder(button, frame, WindowArea(button), border, !button->IsTransparent(), 0, true);
    }
    if (image != nullptr || pressedImage != nullptr) {
        CTransOpacity opacity;
        // Unlike the classic skin, a grayed button is faded here even when its parent enables it.
        if (!button->IsEnabledInParent() || grayed) {
            if (CFrame* disabled = button->GetDisabledImage())
                frame->BlitAt(disabled, bevel, bevel, GetBlitTrans());
            opacity.Dim();
        }
        if (pressedImage != nullptr && p == 1)
            frame->BlitAt(pressedImage, bevel, bevel, GetBlitTrans());
        // A pressed image replaces the normal image only while the button is pressed.
        if (image != nullptr && (pressedImage == nullptr || p == 0)) {
            if (button->IsImageCentred()) {
                CIntRect bounds;
                image->GetBounds(bounds);
                // The image is centred on its own bounds: with bounds (-10, -5, 30, 15), W = 100,
                // H = 40 and no press, it goes to (40, 15), so the middle of its box lands at (50,
                // 20).
                frame->BlitAt(image, W / 2 + p - (bounds.left + bounds.right) / 2,
                              H / 2 + p - (bounds.top + bounds.bottom) / 2, GetBlitTrans());
            } else {
                frame->BlitAt(image, bevel + p, bevel + p, GetBlitTrans());
            }
        }
    }
    if (image == nullptr || button->ShowsCaptionWithImage()) {
        CFont* font = button->GetFont();
        // The theme data decides whether the caption moves with the pressed look.
        const int o = data->m_ApplyTextOffsetWhenPressed ? p : 0;
        const int t = font != nullptr ? font->GetTextBlockHeight(button->GetText(), 2) : 0;
        const int alignment = button->GetCaptionAlignment();
        // The whole text block is centred vertically: H = 30 with a 12-pixel block gives y = 9
        // plus the offset.
        const int y = o + (H - t) / 2;
        const int x = alignment == 0 ? bevel + o + 1 : alignment == 1 ? W / 2 + o : W + o - bevel - 1;
        button->DrawText(frame, x, y, alignment);
    }
    // With the alpha skin the frame image is a hover overlay in place of the border.
    if (frameImage != nullptr && button->IsPointerInside() && !grayed)
        frame->BlitAt(frameImage, bevel, bevel, GetBlitTrans());
}

void CJWindowAlphaButtonSkin::FitToCaption() {
    CJButton* button = m_Window;
    CFont* font = button->GetFont();
    const int bevel = button->GetBevelWidth();
    int width = 0, height = 0;
    if (font != nullptr) {
        // The width is measured with a 9999999-pixel wrap width, far wider than any button.
        width = font->GetWrappedTextWidth(button->GetText(), 9999999, 2, 0, 0, 0, 0, 0, 0);
        height = font->GetTextBlockHeight(button->GetText(), 2);
    }
    button->SetSize(width + 2 * bevel + 2, height + 2 * bevel + 2);
}

// ---- alpha static text ----

CJWindowAlphaStaticTextSkin::CJWindowAlphaStaticTextSkin(CJWindowAlphaTheme* theme, CJStatic* text)
    : CStaticTextSkin(text), m_Theme(theme) {
    // The static text's font is replaced as soon as the skin is made.
    text->SetFont(theme->GetData()->GetStaticTextFont());
}
