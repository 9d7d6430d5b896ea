// Drawing of each kind of frame overlay, and the literal text substitutions.
#include "engine/frames/FrameOverlay.h"

#include "engine/blit/BlitTrans.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/FrameSelector.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/TransformedFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/VirtualArray.h"

namespace {

// The same text is used as the constructor value and as the property default for both text
// overlays. A new overlay and one read from a file without this key therefore agree.
const char kDefaultText[] = "* Some cool message to put in the slideshow!";
// Installed by SetFrameOverlayTextDrawer. While it is null, text overlays and marker labels draw
// nothing.
CFrameOverlayTextDrawer* g_TextDrawer = nullptr;

// A negative index or missing selector lists give null. Every Draw treats null as "draw nothing".
CFrame* FrameAt(int32_t index) {
    CFrameSelectorLists* lists = GetFrameSelectorLists();
    return (lists && index >= 0) ? lists->GetFrame(index) : nullptr;
}

CSequence* SequenceAt(int32_t index) {
    CFrameSelectorLists* lists = GetFrameSelectorLists();
    return (lists && index >= 0) ? lists->GetSequence(index) : nullptr;
}

const CColor kOpaqueWhite(255, 255, 255, 255);

// Set by SetFrameOverlayFontList and read only when a font property is used, so it may still be
// null at registration.
CVirtualArray* g_FontList = nullptr;

// An entry of a list, or none (-1): an overlay without a picture draws nothing and a text without its own font
// uses the page's. None is written as an empty value and an empty value reads as none.
class COptionalListProperty : public CListProperty {
public:
    using CListProperty::CListProperty;
    // Clone keeps the subclass, so copied properties keep the "-1 means none" behaviour.
    CProperty* Clone() const override { return new COptionalListProperty(*this); }
    void SetDefault(CObject* object) const override { StoreIndex(object, -1); }
    bool IsDefault(const CObject* object) const override { return GetIndex(object) == -1; }
    // An index of -1 is left out of the file unless the property is told to write even its
    // default.
    bool ShouldWrite(const CObject* object) const override {
        return GetIndex(object) != -1 || GetWriteEvenWhenDefault();
    }
    // Empty or whitespace-only text stores -1. Anything else is looked up by the ordinary list
    // property.
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override {
        if (text.IsAllWhitespace())
            StoreIndex(object, -1);
        else
            CListProperty::ParseValue(object, text, stream);
    }
};

// Reads the font list when used, not when registered: the fonts come later in the start-up.
class COverlayFontListProperty : public COptionalListProperty {
public:
    using COptionalListProperty::COptionalListProperty;
    CProperty* Clone() const override { return new COverlayFontListProperty(*this); }
    // The object is ignored. Every font property shares the one global list, and gets null before
    // the fonts are set.
    CVirtualArray* GetList(const CObject*) const override { return g_FontList; }
};

CFrameOverlayToolkit* g_Toolkit = nullptr;

// An entry of the skin-theme list that the toolkit installed.
class COverlaySkinThemeListProperty : public COptionalListProperty {
public:
    using COptionalListProperty::COptionalListProperty;
    CProperty* Clone() const override { return new COverlaySkinThemeListProperty(*this); }
    // Without a toolkit there is no list to choose from, and the property sees null.
    CVirtualArray* GetList(const CObject*) const override {
        return g_Toolkit ? g_Toolkit->GetSkinThemeList() : nullptr;
    }
};

// The row with a null name ends the table.
const CCodeTableRow kJustificationRows[] = {{kOverlayJustifyLeft, "Justify Left", nullptr},
                                            {kOverlayJustifyCenter, "Justify Center", nullptr},
                                            {kOverlayJustifyRight, "Justify Right", nullptr},
                                            {0, nullptr, nullptr}};

CCodeTableList* GetJustificationList() {
    static CCodeTableList table(kJustificationRows);
    return &table;
}

// The fallback is the entry name used as the default, for example "Justify Left".
CProperty* MakeJustification(const char* name, size_t offset, size_t size, size_t ignored, const char* fallback) {
    return new CListProperty(name, offset, size, ignored, GetJustificationList(), kPropertyNormal, fallback);
}

// Multi-line text is stored as a plain string property. A null fallback gives no default text.
CProperty* MakeMultiLineText(const char* name, size_t offset, size_t size, size_t ignored, const char* fallback) {
    return new CJStringProperty(name, offset, size, ignored, kPropertyNormal, fallback);
}

void RegisterFrameOverlay() {
    CClassInfo* info = CFrameOverlay::SGetClassInfo();
    info->AddProperty(new CJStringProperty("ID", PROPERTY_MEMBER(CFrameOverlay, m_ID)));
    // Every overlay kind inherits the ID and Opacity properties, because each of the other classes
    // below is registered with CFrameOverlay as an ancestor.
    info->AddProperty(new CFloatProperty("Opacity", PROPERTY_MEMBER(CFrameOverlay, m_Opacity), kPropertyNormal, 1.0f,
                                         nullptr, 0.0f, 1.0f, 0.5));
}

void RegisterTextOverlay() {
    using C = CFrameOverlayTextOverlay;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(MakeMultiLineText("Text String", PROPERTY_MEMBER(C, m_Text), kDefaultText));
    info->AddProperty(MakeFrameOverlayFontProperty("Text Font", PROPERTY_MEMBER(C, m_Font)));
    info->AddProperty(
        new CPointProperty("Text Bounds Left", PROPERTY_MEMBER(C, m_BoundsLeft), kPropertyNormal, 0, 0, nullptr));
    info->GetLastProperty()->SetOldName("Text HotSpot Coordinates");
    info->AddProperty(new CUintProperty("Text Bounds Width", "pixels", PROPERTY_MEMBER(C, m_Width), kPropertyNormal,
                                        350, nullptr, 0, 0xFFFFFFFEu));
    info->GetLastProperty()->SetOldName("Text Wrapping Width");
    // A height of 0 is shown as "Unlimited". Draw matches this: with a height of 0 and no vertical
    // centering, no bottom clip is set.
    info->AddProperty(new CUintProperty("Text Bounds Height", "pixels", PROPERTY_MEMBER(C, m_Height), kPropertyNormal,
                                        0, nullptr, 1, 9999));
    info->GetLastProperty()->AddNamedValue(0, "Unlimited");
    info->AddProperty(new CUintProperty("Pixels Between Lines", PROPERTY_MEMBER(C, m_LineGap), kPropertyNormal, 2,
                                        nullptr, 0, 0xFFFFFFFFu));
    info->AddProperty(MakeJustification("Justification", PROPERTY_MEMBER(C, m_Justification), "Justify Left"));
    // The key in the file is the member's own name.
    info->AddProperty(new CBoolProperty("m_CenterVertically", PROPERTY_MEMBER(C, m_CenterVertically), kPropertyNormal,
                                        false, nullptr));
}

void RegisterTextMadeOfImagesOverlay() {
    using C = CFrameOverlayTextMadeOfImagesOverlay;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(MakeMultiLineText("Text String", PROPERTY_MEMBER(C, m_Text), kDefaultText));
    // Draw also uses the entries after this one: letter c comes from this index plus (c - 'A').
    // The 26 letter pictures must therefore follow each other in the frame selector lists.
    info->AddProperty(new COptionalListProperty("Picture Of An A", PROPERTY_MEMBER(C, m_PictureOfA), &GetFrameList()));
    // A default of 2 pixels. Draw may shrink it, below zero if needed, to fit the bounds width.
    info->AddProperty(new CIntProperty("Space Between Letters", "Pixels", PROPERTY_MEMBER(C, m_Spacing),
                                       kPropertyNormal, 2, nullptr, 0, 0));
    info->AddProperty(
        new CPointProperty("Text Bounds Left", PROPERTY_MEMBER(C, m_BoundsLeft), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CUintProperty("Text Bounds Width", "pixels", PROPERTY_MEMBER(C, m_Width), kPropertyNormal,
                                        350, nullptr, 0, 0xFFFFFFFEu));
    info->AddProperty(MakeJustification("Justification", PROPERTY_MEMBER(C, m_Justification), "Justify Left"));
}

void RegisterFrameOverlayFrame() {
    using C = CFrameOverlayFrameOverlay;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new COptionalListProperty("Image", PROPERTY_MEMBER(C, m_Image), &GetFrameList()));
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
}

void RegisterSequenceOverlay() {
    using C = CFrameOverlaySequenceOverlay;
    CClassInfo* info = C::SGetClassInfo();
    // The stored index is resolved through the frame selector lists when drawn, and -1 draws
    // nothing.
    info->AddProperty(new COptionalListProperty("Sequence", PROPERTY_MEMBER(C, m_Sequence), &GetSequenceList()));
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CFloatProperty("Scale", "X", PROPERTY_MEMBER(C, m_Scale), kPropertyNormal, 1.0f, nullptr,
                                         -10.0f, 10.0f, 0.02));
    info->AddProperty(new CFloatProperty("Rotate", "Deg", PROPERTY_MEMBER(C, m_Rotate), kPropertyNormal, 0.0f, nullptr,
                                         0.0f, 0.0f, 0.0));
    info->AddProperty(MakeMultiLineText("Tool Tip", PROPERTY_MEMBER(C, m_ToolTip), nullptr));
}

void RegisterPositionMarker() {
    using C = CFrameOverlayPositionMarker;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(MakeMultiLineText("Title", PROPERTY_MEMBER(C, m_Title), nullptr));
    info->AddProperty(
        new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 300, 300, nullptr));
    info->AddProperty(new CPointProperty("Size", PROPERTY_MEMBER(C, m_Size), kPropertyNormal, 10, 10, nullptr));
    info->AddProperty(MakeMultiLineText("Tool Tip", PROPERTY_MEMBER(C, m_ToolTip), nullptr));
}

void RegisterButtonOverlay() {
    using C = CFrameOverlayButton;
    CClassInfo* info = C::SGetClassInfo();
    // The button is registered under CFrameOverlayPositionMarker, so it also carries Title,
    // Position, Size and Tool Tip.
    info->AddProperty(new CBoolProperty("Size Automatically", PROPERTY_MEMBER(C, m_SizeAutomatically), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(
        MakeJustification("Hot Spot Justification", PROPERTY_MEMBER(C, m_HotSpotJustification), "Justify Left"));
    info->AddProperty(
        MakeJustification("Text Justification", PROPERTY_MEMBER(C, m_TextJustification), "Justify Center"));
    // Skin themes come from the installed toolkit, and the list is read when used.
    info->AddProperty(new COverlaySkinThemeListProperty("Skin Theme", PROPERTY_MEMBER(C, m_SkinTheme), nullptr));
    info->AddProperty(new COptionalListProperty("Normal Image", PROPERTY_MEMBER(C, m_NormalImage), &GetFrameList()));
    info->AddProperty(new COptionalListProperty("Hover Image", PROPERTY_MEMBER(C, m_HoverImage), &GetFrameList()));
    info->AddProperty(new COptionalListProperty("Pressed Image", PROPERTY_MEMBER(C, m_PressedImage), &GetFrameList()));
    info->AddProperty(new CBoolProperty("Get Position From Images", PROPERTY_MEMBER(C, m_GetPositionFromImages),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CBoolProperty("Is A Toggleable Check Box", PROPERTY_MEMBER(C, m_IsToggleableCheckBox),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(
        new COptionalListProperty("Check Box Checked Image", PROPERTY_MEMBER(C, m_CheckedImage), &GetFrameList()));
    info->AddProperty(
        new COptionalListProperty("Check Box Unchecked Image", PROPERTY_MEMBER(C, m_UncheckedImage), &GetFrameList()));
    info->AddProperty(
        new CPointProperty("Maximum Size", PROPERTY_MEMBER(C, m_MaximumSize), kPropertyNormal, 0, 0, nullptr));
}

void RegisterJWindowOverlay() {
    using C = CFrameOverlayJWindowOverlay;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new COverlaySkinThemeListProperty("Skin Theme", PROPERTY_MEMBER(C, m_SkinTheme), nullptr));
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CPointProperty("Size", PROPERTY_MEMBER(C, m_Size), kPropertyNormal, 100, 100, nullptr));
    info->AddProperty(new CBoolProperty("Transparent Background", PROPERTY_MEMBER(C, m_TransparentBackground),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(MakeMultiLineText("Title", PROPERTY_MEMBER(C, m_Title), nullptr));
}

void RegisterJButtonOverlay() {
    using C = CFrameOverlayJButtonOverlay;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new COverlaySkinThemeListProperty("Skin Theme", PROPERTY_MEMBER(C, m_SkinTheme), nullptr));
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(MakeMultiLineText("Title", PROPERTY_MEMBER(C, m_Title), nullptr));
}

void RegisterConditionalOverlay() {
    using C = CConditionalFrameOverlay;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty("String To Check", PROPERTY_MEMBER(C, m_StringToCheck), kPropertyNormal, "%s[Something]"));
    // The pointed-to overlays are owned by the conditional overlay and deleted in its destructor.
    info->AddProperty(new CPObjectProperty("Overlay To Draw When String Is Not Empty",
                                           PROPERTY_MEMBER(C, m_WhenNotEmpty), CFrameOverlay::SGetClassInfo()));
    info->AddProperty(new CPObjectProperty("Overlay To Draw When String Is Empty", PROPERTY_MEMBER(C, m_WhenEmpty),
                                           CFrameOverlay::SGetClassInfo()));
}

// Kept so that the destructor and AddSequence can reach the array member. It is set only when the
// class registration runs.
CPropertyArrayProperty* g_SequencesArrayProperty = nullptr;

void RegisterArrayOfImagesOverlay() {
    using C = CArrayOfImagesFrameOverlayOverlay;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty("Array Index", PROPERTY_MEMBER(C, m_Index), kPropertyNormal, "%s[Something]"));
    // Each element is a 32-bit index into the sequence list. Draw reads it 1-based through
    // m_Index.
    g_SequencesArrayProperty = new CPropertyArrayProperty(
        "Sequences Array", PROPERTY_ARRAY_MEMBER(C, m_SequenceIndexArray), false,
        new CListProperty("Sequence", 0, sizeof(int32_t), 0, &GetSequenceList()), kPropertyNormal, nullptr);
    info->AddProperty(g_SequencesArrayProperty);
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CFrameOverlay, CObject::SGetClassInfo(), 0.0f, true, RegisterFrameOverlay);
IMPLEMENT_CLASS_INFO(CFrameOverlayTextOverlay, CFrameOverlay::SGetClassInfo(), 0.0f, false, RegisterTextOverlay);
IMPLEMENT_CLASS_INFO(CFrameOverlayTextMadeOfImagesOverlay, CFrameOverlay::SGetClassInfo(), 0.0f, false,
                     RegisterTextMadeOfImagesOverlay);
IMPLEMENT_CLASS_INFO(CFrameOverlayFrameOverlay, CFrameOverlay::SGetClassInfo(), 0.0f, false, RegisterFrameOverlayFrame);
IMPLEMENT_CLASS_INFO(CFrameOverlaySequenceOverlay, CFrameOverlay::SGetClassInfo(), 0.0f, false,
                     RegisterSequenceOverlay);
IMPLEMENT_CLASS_INFO(CFrameOverlayPositionMarker, CFrameOverlay::SGetClassInfo(), 0.0f, false, RegisterPositionMarker);
// The button's parent class is the position marker, not CFrameOverlay.
IMPLEMENT_CLASS_INFO(CFrameOverlayButton, CFrameOverlayPositionMarker::SGetClassInfo(), 0.0f, false,
                     RegisterButtonOverlay);
IMPLEMENT_CLASS_INFO(CFrameOverlayJWindowOverlay, CFrameOverlay::SGetClassInfo(), 0.0f, false, RegisterJWindowOverlay);
IMPLEMENT_CLASS_INFO(CFrameOverlayJButtonOverlay, CFrameOverlay::SGetClassInfo(), 0.0f, false, RegisterJButtonOverlay);
IMPLEMENT_CLASS_INFO(CConditionalFrameOverlay, CFrameOverlay::SGetClassInfo(), 0.0f, false, RegisterConditionalOverlay);
IMPLEMENT_CLASS_INFO(CArrayOfImagesFrameOverlayOverlay, CFrameOverlay::SGetClassInfo(), 0.0f, false,
                     RegisterArrayOfImagesOverlay);

// The property gets no list of its own. It reads g_FontList whenever it is used.
CProperty* MakeFrameOverlayFontProperty(const char* name, size_t offset, size_t size, size_t ignored) {
    return new COverlayFontListProperty(name, offset, size, ignored, nullptr);
}

// A list property where -1, written as an empty value, means none.
CProperty* MakeFrameOverlayListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                        CVirtualArray* list) {
    return new COptionalListProperty(name, offset, size, ignored, list);
}

void SetFrameOverlayFontList(CVirtualArray* fonts) {
    g_FontList = fonts;
}

void SetFrameOverlayToolkit(CFrameOverlayToolkit* toolkit) {
    g_Toolkit = toolkit;
}

CFrameOverlayToolkit* GetFrameOverlayToolkit() {
    return g_Toolkit;
}

CFrame* GetFrameOverlayFrame(int32_t index) {
    return FrameAt(index);
}

// ---- substitutions ----

void CTextSubstitutionList::Add(const CJString& key, const CJString& value, uint32_t data) {
    // Duplicate keys are kept. Apply prefers the earlier entry where two match at the same place,
    // and FindData returns the first match.
    m_Entries.push_back({key, value, data});
}

void CTextSubstitutionList::AddInt(const CJString& key, int value) {
    CJString text;
    text.FromInt(value);
    Add(key, text, 0);
}

// Keys are matched case-insensitively. With "%s[name]" mapped to "Ann", the text "Hi %s[NAME]!"
// becomes "Hi Ann!".
CJString CTextSubstitutionList::Apply(const CJString& text) const {
    // One pass from left to right: replaced values are never searched again, so a value that holds a key (a
    // player called "%s[score]") is shown as it stands. At one place the earlier entry wins.
    CJString result;
    int position = 0;
    const int length = text.GetLength();
    while (position < length) {
        int bestAt = -1;
        const CTextSubstitution* best = nullptr;
        for (const CTextSubstitution& entry : m_Entries) {
            // An empty key would match at every position without moving it forward, so empty keys
            // are skipped.
            if (entry.key.IsEmpty())
                continue;
            int at = text.FindNoCase(entry.key, position);
            // The strict "less than" keeps the earlier entry when two keys start at the same
            // place.
            if (at >= 0 && (bestAt < 0 || at < bestAt)) {
                bestAt = at;
                best = &entry;
            }
        }
        // With no key left in the rest of the text, the remainder is copied as it is and the loop
        // ends.
        if (best == nullptr) {
            result += text.Mid(position);
            break;
        }
        result += text.Mid(position, bestAt - position);
        result += best->value;
        // Moving past the key keeps the inserted value out of later searches. Because keys are
        // never empty, the loop always advances.
        position = bestAt + best->key.GetLength();
    }
    return result;
}

// A case-insensitive exact key match. On a miss, data is left unchanged and false is returned.
bool CTextSubstitutionList::FindData(const CJString& key, uint32_t& data) const {
    for (const CTextSubstitution& entry : m_Entries)
        if (entry.key.CompareNoCase(key) == 0) {
            data = entry.data;
            return true;
        }
    return false;
}

void SetFrameOverlayTextDrawer(CFrameOverlayTextDrawer* drawer) {
    g_TextDrawer = drawer;
}
CFrameOverlayTextDrawer* GetFrameOverlayTextDrawer() {
    return g_TextDrawer;
}

// ---- text ----

CFrameOverlayTextOverlay::CFrameOverlayTextOverlay() : m_Text(kDefaultText) {}

void CFrameOverlayTextOverlay::Move(int dx, int dy) {
    m_BoundsLeft.x += dx;
    m_BoundsLeft.y += dy;
}

void CFrameOverlayTextOverlay::Draw(CFrameOverlayDrawParams& params) {
    // The overlay's own font wins when it is 0 or more. Otherwise the page's text font is used,
    // and -1 is used without a page.
    const int32_t font = m_Font >= 0 ? m_Font : (params.page ? params.page->m_TextFont : -1);
    if (!g_TextDrawer || font < 0 || !params.target)
        return;
    const int left = m_BoundsLeft.x, top = m_BoundsLeft.y, width = int(m_Width), height = int(m_Height);
    // The guides mark the top-left corner with a pixel and the right edge with a line one font
    // ascent tall.
    if (params.guides) {
        params.target->SetPixel(left, top, kOpaqueWhite);
        params.target->DrawLine(left + width, top, left + width, top + g_TextDrawer->GetAscent(font), kOpaqueWhite);
    }
    const CJString text = params.Substitute(m_Text);
    // The proxy wraps the real target and is drawn into only when one of the branches below sets a
    // clip.
    CClippedProxyFrame clipped(params.target);
    CIntRect clip;
    CFrameInterface* target = params.target;
    int y = top;
    if (!m_CenterVertically) {
        // A height of 0 means unlimited, so text may run past the bounds.
        if (height != 0) {
            clip.Set(-999, -999, 9999, top + height);
            clipped.SetClipRect(clip);
            target = &clipped;
        }
    } else {
        clip.Set(-999, -999, 9999, top + height / 2);
        clipped.SetClipRect(clip);
        target = &clipped;
        int measured = g_TextDrawer->MeasureWrapped(font, text, width, int(m_LineGap));
        if (height != 0 && measured > height)
            measured = height;
        y = top - measured / 2;
    }
    g_TextDrawer->DrawWrapped(target, font, left, y, text, width, int(m_LineGap), m_Justification);
}

// ---- text made of letter pictures ----

CFrameOverlayTextMadeOfImagesOverlay::CFrameOverlayTextMadeOfImagesOverlay() : m_Text(kDefaultText) {}

void CFrameOverlayTextMadeOfImagesOverlay::Move(int dx, int dy) {
    m_BoundsLeft.x += dx;
    m_BoundsLeft.y += dy;
}

// Every letter takes the width of the "A" picture. The A is also the base index of the letter
// pictures.
void CFrameOverlayTextMadeOfImagesOverlay::Draw(CFrameOverlayDrawParams& params) {
    CFrame* pictureOfA = FrameAt(m_PictureOfA);
    if (!pictureOfA || !params.target)
        return;
    const CJString text = params.Substitute(m_Text);
    const int n = text.GetLength();
    const int w = pictureOfA->GetWidth();
    const int left = m_BoundsLeft.x, top = m_BoundsLeft.y, width = int(m_Width);
    int s = m_Spacing;
    // For example, with n = 5 letters, w = 20 and s = 2, the total is 8 + 100 = 108. For a width
    // of 100, each pass lowers s by one and the total by 4, so s = 0 gives 100 and the loop stops.
    // The pass count limits s to no less than -w, so letters may overlap, and a single letter is
    // never squeezed.
    int total = s * (n - 1) + n * w;
    for (int tries = s + w; total > width && tries > 0 && n > 1; --tries) {
        --s;
        total -= n - 1;
    }
    int x = left;
    // The offset uses the total after squeezing. If the text is still too wide, centred or right
    // text starts left of the bounds.
    if (m_Justification == kOverlayJustifyCenter)
        x += (width - total) / 2;
    else if (m_Justification == kOverlayJustifyRight)
        x += width - total;
    if (params.guides) {
        params.target->DrawLine(left, top, left, top + pictureOfA->GetHeight(), kOpaqueWhite);
        params.target->DrawLine(left + width, top, left + width, top + pictureOfA->GetHeight(), kOpaqueWhite);
    }
    // Lower case is drawn with the upper-case pictures. Any other character draws nothing but
    // still takes a cell, so a space leaves a gap.
    for (int i = 0; i < n; ++i) {
        unsigned int c = text.GetAt(i);
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        if (c >= 'A' && c <= 'Z') {
            if (CFrame* letter = FrameAt(m_PictureOfA + int(c - 'A')))
                params.target->BlitAt(letter, x, top, GetBlitTrans());
            // The character after a Q takes no cell of its own.
            if (c == 'Q')
                ++i; // the Q picture stands for "QU"
        }
        x += s + w;
    }
}

// ---- frame ----

void CFrameOverlayFrameOverlay::Move(int dx, int dy) {
    m_Position.x += dx;
    m_Position.y += dy;
}

void CFrameOverlayFrameOverlay::Draw(CFrameOverlayDrawParams& params) {
    // Picture overlays draw with the global blit mode, unlike sequences, which use their own.
    if (CFrame* frame = FrameAt(m_Image); frame && params.target)
        params.target->BlitAt(frame, m_Position.x, m_Position.y, GetBlitTrans());
}

// ---- sequence ----

void CFrameOverlaySequenceOverlay::Move(int dx, int dy) {
    m_Position.x += dx;
    m_Position.y += dy;
}

void CFrameOverlaySequenceOverlay::Draw(CFrameOverlayDrawParams& params) {
    // The flag is reset on each draw and set whenever the transformed path is taken, even if the
    // transform fails.
    m_DrewTransformed = false;
    CSequence* sequence = SequenceAt(m_Sequence);
    CFrame* frame = sequence ? sequence->GetFrameAtTime() : nullptr;
    if (!frame || !params.target)
        return;
    // A scale within 0.99 to 1.01 and a rotation within ±0.01 degrees count as untransformed, and
    // the frame is blitted directly.
    const bool plain = m_Scale >= 0.99f && m_Scale <= 1.01f && m_Rotate >= -0.01f && m_Rotate <= 0.01f;
    if (!plain) {
        CBlitXParams request;
        request.m_Frame = frame;
        request.m_Angle = m_Rotate;
        request.m_ScaleX = m_Scale;
        request.m_ScaleY = m_Scale;
        frame = GetTransformedFrame(frame, request);
        m_DrewTransformed = true;
        if (!frame)
            return;
    }
    params.target->BlitAt(frame, m_Position.x, m_Position.y, sequence->GetBlitType());
    // The tool tip shows only when the pointer is over a pixel of the drawn frame with alpha of at
    // least 6. The pointer is taken relative to the overlay's position.
    if (!m_ToolTip.IsEmpty() && params.HasPointer()) {
        CColor under;
        frame->GetPixelColor(params.pointer.x - m_Position.x, params.pointer.y - m_Position.y, under);
        if (under.m_Alpha >= 6)
            params.toolTip = params.Substitute(m_ToolTip);
    }
}

// ---- position markers and buttons ----

void CFrameOverlayPositionMarker::Move(int dx, int dy) {
    m_Position.x += dx;
    m_Position.y += dy;
}

void CFrameOverlayPositionMarker::Draw(CFrameOverlayDrawParams& params) {
    const CIntPoint p = params.pointer;
    // The hit test is half-open: a 10 × 10 marker at (300, 300) covers x and y from 300 to 309.
    if (!m_ToolTip.IsEmpty() && params.HasPointer() && p.x >= m_Position.x && p.x < m_Position.x + m_Size.x &&
        p.y >= m_Position.y && p.y < m_Position.y + m_Size.y)
        params.toolTip = params.Substitute(m_ToolTip);
    // Outside the editor's guides a marker draws nothing. It only supplies a tool tip.
    if (params.guides)
        DrawGuides(params);
}

void CFrameOverlayPositionMarker::DrawGuides(CFrameOverlayDrawParams& params) {
    if (!params.target)
        return;
    CIntRect rect;
    // The marker is shown as a grey box filled over its rectangle.
    rect.SetFromSize(m_Position.x, m_Position.y, m_Size.x, m_Size.y);
    params.target->FillRect(rect, CColor(127, 127, 127, 255));
    const int32_t font = params.page ? params.page->m_TextFont : -1;
    if (font < 0 || !g_TextDrawer)
        return;
    // The label is the ID, followed by ": " and the first 10 characters of the title when the
    // title differs from the ID.
    CJString label = m_ID;
    if (m_Title.Compare(m_ID) != 0) {
        label += ": ";
        label += m_Title.Left(10);
    }
    const int textWidth = g_TextDrawer->GetTextWidth(font, label);
    const int x = m_Position.x + m_Size.x / 2 - textWidth / 2;
    const int y = m_Position.y + m_Size.y / 2 - g_TextDrawer->GetLineHeight(font) / 2;
    // The wrap width is the label's own width plus one, so the label stays on one line.
    g_TextDrawer->DrawWrapped(params.target, font, x, y, label, textWidth + 1, 0, kOverlayJustifyLeft);
}

void CFrameOverlayButton::Draw(CFrameOverlayDrawParams& params) {
    // Its tool tip belongs to the created button, never to the page; without the toolkit the button shows as its
    // marker in the editor.
    if (!params.guides)
        return;
    if (g_Toolkit)
        g_Toolkit->DrawButton(*this, params);
    else
        DrawGuides(params);
}

CJButton* CFrameOverlayButton::CreateJButton(const CTextSubstitutionList* substitutions, bool* checkValue) const {
    // Returns null when no toolkit is installed.
    return g_Toolkit ? g_Toolkit->CreateButton(*this, substitutions, checkValue) : nullptr;
}

// ---- toolkit windows drawn as pictures ----

void CFrameOverlayJWindowOverlay::Draw(CFrameOverlayDrawParams& params) {
    // With no toolkit the window is not drawn at all, not even as guides.
    if (g_Toolkit && params.target)
        g_Toolkit->DrawJWindow(*this, params);
}

void CFrameOverlayJWindowOverlay::Move(int dx, int dy) {
    m_Position.x += dx;
    m_Position.y += dy;
}

CJString CFrameOverlayJWindowOverlay::GetDescription() const {
    return m_Title;
}

void CFrameOverlayJButtonOverlay::Draw(CFrameOverlayDrawParams& params) {
    if (g_Toolkit && params.target)
        g_Toolkit->DrawJButton(*this, params);
}

void CFrameOverlayJButtonOverlay::Move(int dx, int dy) {
    m_Position.x += dx;
    m_Position.y += dy;
}

CJString CFrameOverlayJButtonOverlay::GetDescription() const {
    return m_Title;
}

// ---- conditional ----

CConditionalFrameOverlay::CConditionalFrameOverlay() : m_StringToCheck("%s[Something]") {}

// Both branches are owned here. Either may be null.
CConditionalFrameOverlay::~CConditionalFrameOverlay() {
    delete m_WhenEmpty;
    delete m_WhenNotEmpty;
}

// Both branches move together, so whichever one is drawn stays in place.
void CConditionalFrameOverlay::Move(int dx, int dy) {
    if (m_WhenEmpty)
        m_WhenEmpty->Move(dx, dy);
    if (m_WhenNotEmpty)
        m_WhenNotEmpty->Move(dx, dy);
}

void CConditionalFrameOverlay::Draw(CFrameOverlayDrawParams& params) {
    const CJString value = params.Substitute(m_StringToCheck);
    // The string counts as empty when it substitutes to nothing or to "0". For example,
    // "%s[Lives]" giving "0" draws m_WhenEmpty.
    const bool empty = value.IsEmpty() || value.CompareText("0") == 0;
    if (CFrameOverlay* overlay = empty ? m_WhenEmpty : m_WhenNotEmpty)
        overlay->Draw(params);
}

// ---- one picture out of an array ----

CArrayOfImagesFrameOverlayOverlay::CArrayOfImagesFrameOverlayOverlay() : m_Index("%s[Something]") {}

CArrayOfImagesFrameOverlayOverlay::~CArrayOfImagesFrameOverlayOverlay() {
    // SGetClassInfo is called first so that the registration, which sets g_SequencesArrayProperty,
    // has run.
    SGetClassInfo();
    g_SequencesArrayProperty->DestroyMember(this);
}

void CArrayOfImagesFrameOverlayOverlay::AddSequence(int32_t sequence) {
    SGetClassInfo();
    *static_cast<int32_t*>(g_SequencesArrayProperty->AppendElement(this)) = sequence;
}

void CArrayOfImagesFrameOverlayOverlay::Move(int dx, int dy) {
    m_Position.x += dx;
    m_Position.y += dy;
}

void CArrayOfImagesFrameOverlayOverlay::Draw(CFrameOverlayDrawParams& params) {
    // The index is 1-based. A result of 0 is drawn as 1, so "3" picks the third element, at
    // position 2.
    int index = params.Substitute(m_Index).ToInt();
    if (index == 0)
        index = 1;
    // An index below 1 or past the end draws nothing.
    if (index < 1 || index > m_SequenceIndexArray.GetCount() || !params.target)
        return;
    if (CSequence* sequence = SequenceAt(m_SequenceIndexArray[size_t(index - 1)]))
        sequence->DrawAtTime(params.target, m_Position.x, m_Position.y);
}

// ---- descriptions ----

namespace {

CJString AfterLastSlash(const CJString& name) {
    // The search runs backward from the last character. "Trees/Oak" gives "Oak", and a name
    // without a slash is returned whole.
    const int slash = name.FindChar('/', name.GetLength() - 1, false);
    return slash < 0 ? name : name.Mid(slash + 1);
}

} // namespace

void CFrameOverlay::Describe(CJString& out, const char*) const {
    // The text is the class's display name, a space, then the kind's own description.
    out = GetClassInfo()->GetDisplayName();
    out += " ";
    out += GetDescription();
}

CJString CFrameOverlayTextOverlay::GetDescription() const {
    return m_Text;
}
CJString CFrameOverlayTextMadeOfImagesOverlay::GetDescription() const {
    return m_Text;
}

CJString CFrameOverlayFrameOverlay::GetDescription() const {
    CFrameSelectorLists* lists = GetFrameSelectorLists();
    return (lists && m_Image >= 0) ? AfterLastSlash(lists->GetFrameName(m_Image)) : CJString();
}

CJString CFrameOverlaySequenceOverlay::GetDescription() const {
    CFrameSelectorLists* lists = GetFrameSelectorLists();
    return (lists && m_Sequence >= 0) ? AfterLastSlash(lists->GetSequenceName(m_Sequence)) : CJString();
}

CJString CFrameOverlayPositionMarker::GetDescription() const {
    // Unlike the guide label, the title is added whenever it is not empty, even when it equals the
    // ID.
    CJString text = m_ID;
    if (!m_Title.IsEmpty()) {
        text += ": ";
        text += m_Title.Left(10);
    }
    return text;
}

CJString CConditionalFrameOverlay::GetDescription() const {
    return m_StringToCheck;
}
CJString CArrayOfImagesFrameOverlayOverlay::GetDescription() const {
    // This overlay has no description, so Describe shows only the class name and a space.
    return CJString();
}
