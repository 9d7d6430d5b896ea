// The overlays' text drawer over the font list.
#include "engine/shapes/FontOverlayTextDrawer.h"

#include "engine/frames/FrameOverlayOptions.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"

CFont* CFontOverlayTextDrawer::Find(int32_t font) {
    CFontList& list = GetFontList();
    // A negative index or one past the end gives null, and every caller then answers 0 or draws
    // nothing.
    if (font < 0 || font >= list.GetCount())
        return nullptr;
    return list.GetAt(font);
}

int CFontOverlayTextDrawer::GetAscent(int32_t font) {
    CFont* f = Find(font);
    return f ? f->GetAscent() : 0;
}

int CFontOverlayTextDrawer::GetLineHeight(int32_t font) {
    CFont* f = Find(font);
    return f ? f->GetLineHeight() : 0;
}

int CFontOverlayTextDrawer::MeasureWrapped(int32_t font, const CJString& text, int width, int lineGap) {
    CFont* f = Find(font);
    if (!f)
        return 0;
    // No width means no wrapping: the height of the text as its own lines break it.
    if (width <= 0)
        return f->GetTextBlockHeight(text, lineGap);
    // The drawing call is made without a target, so nothing is drawn; its result is what this
    // answers.
    return f->DrawTextInWidth(nullptr, 0, 0, text, width, lineGap, kJustifyLeft);
}

int CFontOverlayTextDrawer::GetTextWidth(int32_t font, const CJString& text) {
    CFont* f = Find(font);
    return f ? f->WrapText(text) : 0;
}

void CFontOverlayTextDrawer::DrawWrapped(CFrameInterface* target, int32_t font, int x, int y, const CJString& text,
                                         int width, int lineGap, int32_t justification) {
    CFont* f = Find(font);
    if (!f || !target)
        return;
    if (width <= 0) {
        f->DrawWrappedText(target, x, y, text, lineGap, justification);
        return;
    }
    // The overlay gives the left of its box; the font places a centred line by its middle, a right-aligned one
    // by its right end.
    int anchor = x;
    // Example: x 10 and width 200 give an anchor of 110 for centred text and 210 for right-aligned
    // text.
    if (justification == kJustifyCenter)
        anchor += width / 2;
    else if (justification == kJustifyRight)
        anchor += width;
    f->DrawTextInWidth(target, anchor, y, text, width, lineGap, justification);
}

CJString FitValueToOverlayLine(const CFrameOverlayOptions* page, const char* overlayId, const char* key,
                               const CJString& value, const CTextSubstitutionList& before, int fallbackWidth,
                               const CJString& lead) {
    // An overlay of that id that is not a text overlay counts as absent.
    auto* line =
        page != nullptr ? dynamic_cast<CFrameOverlayTextOverlay*>(page->FindOverlay(CJString(overlayId))) : nullptr;
    // The overlay's own font when it names one, else the page's text font, else -1 when there is
    // no page.
    const int32_t index = line != nullptr && line->m_Font >= 0 ? line->m_Font : page != nullptr ? page->m_TextFont : -1;
    CFontList& fonts = GetFontList();
    CFont* font = index >= 0 && index < fonts.GetCount() ? fonts.GetAt(index) : nullptr;
    if (font == nullptr)
        return CJString();
    int room = fallbackWidth;
    if (line != nullptr) {
        // A key that is not found, or that starts the line, takes nothing off the room. Otherwise
        // the text before it, with the substitutions applied, is measured. Example: overlay width
        // 300 and a preceding text 120 wide leave a room of 180.
        const int at = line->m_Text.FindNoCase(key);
        room = static_cast<int>(line->m_Width) - (at > 0 ? font->GetTextWidth(before.Apply(line->m_Text.Left(at))) : 0);
    }
    CJString fitted = lead;
    // The lead is kept whole, and its width comes off the room before the value is fitted to one
    // line. Example: a room of 180 and a lead 40 wide leave 140 for the value.
    fitted += font->FitTextInLines(value, room - font->GetTextWidth(lead), 1);
    return fitted;
}

void InstallFontOverlayTextDrawer() {
    // A static, so the pointer handed to the overlays stays valid for the rest of the process.
    static CFontOverlayTextDrawer drawer;
    SetFrameOverlayTextDrawer(&drawer);
    SetFrameOverlayFontList(&GetFontList());
}
