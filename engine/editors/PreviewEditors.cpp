// The frame, sequence and font previews of the object editor, and the hooks through which the frame, sequence
// and font classes add them.
#include "engine/editors/PreviewEditors.h"

#include "engine/editors/CallCommand.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ImageBrowserItem.h"
#include "engine/frames/Sequence.h"
#include "engine/object/ClassInfo.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JMenu.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/MenuWindow.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/WindowedBrowsableImage.h"

#include <algorithm>

CJWindow* AddPreviewLabel(CJWindow* pane, CJWindow* previousLabel) {
    auto* label = new CJStatic(pane, "Preview:");
    label->SetAlignment(CJStatic::kAlignRight);
    // A margin reading 255 adds no gap.
    const int margin = pane->GetMargin() == 255 ? 0 : pane->GetMargin();
    // A later preview is placed below the lowest control on the page, at the previous label's x,
    // and takes its width so the right-aligned texts line up.
    if (previousLabel != nullptr) {
        // Below everything on the page, so that no taller control of the last row is covered.
        pane->AddChild(label, kPlaceAt, nullptr, previousLabel->GetX(), CObjectEditor::GetPaneBottom(pane) + margin,
                       kPlaceFlagPixels);
        label->SetWidth(previousLabel->GetWidth());
    } else {
        pane->AddChild(label, kPlaceTopLeft);
    }
    return label;
}

// ---- frame ----

void CFrameEditor::CreateControls(CJWindow* pane, CJWindow* previousLabel, CObject* object, CObject*) {
    m_Frame = static_cast<CFrame*>(object);
    CJWindow* label = AddPreviewLabel(pane, previousLabel);
    m_Preview = new CWindowedBrowsableImage(pane);
    // The preview draws the frame through a browser item bridge, to the right of the label.
    m_Preview->SetBridge(new CFrameBrowserItem(m_Frame));
    pane->AddChild(m_Preview, kPlaceRightOfRef, label);
}

// ---- sequence ----

void CSequenceEditor::CreateControls(CJWindow* pane, CJWindow* previousLabel, CObject* object, CObject*) {
    auto* sequence = static_cast<CSequence*>(object);
    CJWindow* label = AddPreviewLabel(pane, previousLabel);
    m_ShowHotSpot = new CJCheckBox(pane, "Show Hot Spot");
    pane->AddChild(m_ShowHotSpot, kPlaceRightOfRef, label);
    // The coordinates box exists only when a sequence of coordinates is found for this sequence;
    // OnNotify has already rejected a null source before comparing against it.
    if (FindSequenceOfCoordinates(sequence) != nullptr) {
        m_ShowCoordinates = new CJCheckBox(pane, "Show Coordinates");
        pane->AddChild(m_ShowCoordinates, kPlaceRightOfPrev);
    }
    m_Play = new CJRadioButton(pane, CJString(u"\u25BA"));
    m_Play->SetToolTip("Play");
    m_Play->SetChecked(1);
    pane->AddChild(m_Play, kPlaceBelowRef, m_ShowHotSpot);
    m_Pause = new CJRadioButton(pane, "||", m_Play);
    m_Pause->SetToolTip("Pause");
    pane->AddChild(m_Pause, kPlaceRightOfPrev);
    m_Previous = new CJButton(pane, "|<");
    // The left and right arrow keys trigger the step buttons.
    m_Previous->SetHotKey(static_cast<char>(kKeyLeft));
    m_Previous->SetToolTip("Previous");
    pane->AddChild(m_Previous, kPlaceRightOfPrev);
    m_Next = new CJButton(pane, ">|");
    m_Next->SetHotKey(static_cast<char>(kKeyRight));
    m_Next->SetToolTip("Next");
    pane->AddChild(m_Next, kPlaceRightOfPrev);
    m_Preview = new CWindowedBrowsableImage(pane);
    m_Item = new CSequenceBrowserItem(sequence);
    m_Preview->SetBridge(m_Item);
    pane->AddChild(m_Preview, kPlaceBelowRef, m_Play);
}

bool CSequenceEditor::OnNotify(CJWindow* source, int code) {
    // Only kNotifyUsed is handled, and nothing is handled before CreateControls has made the item.
    if (code != kNotifyUsed || source == nullptr || m_Item == nullptr)
        return false;
    if (source == m_ShowHotSpot) {
        m_Item->m_ShowHotSpot = m_ShowHotSpot->IsChecked() != 0;
        return true;
    }
    if (source == m_ShowCoordinates) {
        m_Item->m_ShowCoordinates = m_ShowCoordinates->IsChecked() != 0;
        return true;
    }
    if (source == m_Play) {
        m_Item->m_Playing = true;
        return true;
    }
    if (source == m_Pause) {
        m_Item->m_Playing = false;
        return true;
    }
    if (source == m_Previous || source == m_Next) {
        // Stepping a frame also stops playback and checks Pause, so the radio buttons match the
        // stopped state.
        m_Item->m_Playing = false;
        m_Pause->SetChecked(1);
        if (source == m_Previous)
            m_Item->PreviousFrame();
        else
            m_Item->NextFrame();
        return true;
    }
    return false;
}

// ---- font ----

CFontEditor::~CFontEditor() = default;

CFrame* CFontEditor::BuildCharacterTable(CFont* font, CFont* reference) {
    // A missing glyph, or one with no frame, counts as width 0.
    auto glyphWidth = [](CFont* owner, uint32_t code) {
        CFontGlyph* glyph = owner->GetGlyph(code);
        return glyph != nullptr && glyph->m_Frame != nullptr ? glyph->m_Frame->GetWidth() : 0;
    };
    // Each row holds the font's glyphs, then 3 pixels of gap, the reference glyphs and 3 more
    // below: heights 20 and 16 give 42 per row.
    const int height = reference->GetHeightScaled() + font->GetHeightScaled() + 6;
    int width = 1;
    // Every cell is as wide as the widest glyph of codes 0 to 255 in either font, and at least 1;
    // 16 by 16 cells cover the 256 codes.
    for (uint32_t code = 0; code < 256; ++code)
        width = std::max({width, glyphWidth(font, code), glyphWidth(reference, code)});
    auto* table = new CFrame;
    table->AllocateAndBuildRows(16 * width, 16 * height, 32);
    table->Fill(CColor(0, 0, 0, 0));
    const int tableWidth = 16 * width;
    const int fontHeight = font->GetHeightScaled();
    for (int row = 0; row < 16; ++row) {
        const int y0 = row * height;
        // The line e sits one line height above the baseline, which is y0 plus the ascent: ascent
        // 18 and line height 15 put e at y0 + 3 and the baseline at y0 + 18.
        const int e = y0 + font->GetAscent() - font->GetLineHeight();
        table->DrawLine(0, e, tableWidth - 1, e, CColor(255, 100, 100, 150));
        table->DrawLine(0, y0, tableWidth - 1, y0, CColor(200, 200, 200, 150));
        const int baseline = e + font->GetLineHeight();
        table->DrawLine(0, baseline, tableWidth - 1, baseline, CColor(100, 255, 100, 150));
        table->DrawLine(0, e + fontHeight, tableWidth - 1, e + fontHeight, CColor(100, 100, 255, 150));
        for (int column = 0; column < 16; ++column) {
            const int x0 = column * width;
            const auto code = static_cast<uint32_t>(row * 16 + column);
            // A single pixel marks each cell's top-left corner.
            table->SetPixel(x0, y0, CColor(255, 255, 255, 255));
            CFontGlyph* glyph = font->GetGlyph(code);
            if (glyph != nullptr && glyph->m_Frame != nullptr)
                table->BlitAt(glyph->m_Frame, x0 + (width - glyph->m_Frame->GetWidth()) / 2, y0, font->GetBlitType());
            CFontGlyph* other = reference->GetGlyph(code);
            if (other != nullptr && other->m_Frame != nullptr)
                table->BlitAt(other->m_Frame, x0 + (width - other->m_Frame->GetWidth()) / 2, y0 + fontHeight + 3,
                              reference->GetBlitType());
        }
    }
    // The caller owns the returned frame; CreateControls keeps it in m_Table.
    return table;
}

void CFontEditor::CreateControls(CJWindow* pane, CJWindow* previousLabel, CObject* object, CObject*) {
    m_Font = static_cast<CFont*>(object);
    CFontList& fonts = GetFontList();
    m_Reference = fonts.GetAt(fonts.FindOrFatal("Med Gold"));
    CJWindow* label = AddPreviewLabel(pane, previousLabel);
    // The label is added even when no table can be built.
    if (m_Font == nullptr || m_Reference == nullptr)
        return;
    m_Table.reset(BuildCharacterTable(m_Font, m_Reference));
    // The picture window shows the frame that m_Table owns, which is released with the editor.
    m_PictureWindow = new CJPictureWindow(pane, m_Table.get(), 0, 0);
    pane->AddChild(m_PictureWindow, kPlaceRightOfRef, label);
}

// ---- the hooks ----

namespace {

void SaveSequenceAsVideo(CSequence* sequence, CJWindow* window) {
    CJString report;
    const bool saved = sequence->SaveAsAVI(report);
    // Success is titled "Save As AVI" and failure "Error"; either way the report is the message.
    window->MessageBox(CJString(saved ? "Save As AVI" : "Error"), report);
}

// The sequence editor is added first; the File menu is built only when the object editor has a
// menu bar.
void AddSequenceEditor(CObjectEditor* editor, CSequence* sequence) {
    editor->AddCustomEditor(new CSequenceEditor);
    CJMenuBar* bar = editor->GetMenuBar();
    if (bar == nullptr)
        return;
    auto* file = new CJTextMenuItem(bar, CJString("File"));
    bar->AddItem(file);
    auto* menu = new CJPullDownMenu(bar);
    menu->AddItem(new CJTextMenuItem(menu, CJString("Save As AVI"),
                                     new CCallCommand([sequence, editor] { SaveSequenceAsVideo(sequence, editor); })));
    file->SetSubMenu(menu);
}

// At startup, registers the three factories; only the sequence factory also adds a File menu with
// a save command.
const CStartupCall s_InstallPreviews([](CStartupCall*) {
    SetFrameEditorFactory([](CObjectEditor* editor, CFrame*) { editor->AddCustomEditor(new CFrameEditor); });
    SetSequenceEditorFactory(AddSequenceEditor);
    SetFontEditorFactory([](CObjectEditor* editor, CFont*) { editor->AddCustomEditor(new CFontEditor); });
});

} // namespace
