// The point and colour property editors: labelled spins added in a row, each change stored through the property
// with its undo checkpoint, and the colour swatch.
#include "engine/editors/PointPropertyEditor.h"

#include "engine/editors/ColorPickerWindow.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/Frame.h"
#include "engine/object/Command.h"
#include "engine/object/PointProperty.h"
#include "engine/object/Undo.h"
#include "engine/ui/CloseNotification.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JSpin.h"
#include "engine/ui/JStatic.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace {

// A label and its spin go one after the other along the row: the label a unit away from what precedes it, the
// spin right against its label.
CJSpin* AddLabelledSpin(CJWindow* page, const char* label, const char* widthText, bool enabled) {
    // The caption is not handed back to the caller, so the editors' SetEnabled methods later
    // change only the spins and leave their labels as created.
    auto* caption = new CJStatic(page, label);
    caption->SetEnabled(enabled);
    page->AddChild(caption, kPlaceRightOfPrev, nullptr, 1, kDefaultGap);
    auto* spin = new CJSpin(page, "", widthText);
    spin->SetEnabled(enabled);
    page->AddChild(spin, kPlaceRightOfPrev, nullptr, 1, kDefaultGap);
    return spin;
}

// A command that runs a function object; for the picker's callbacks, which need their editor or slot.
class CCallCommand : public CCommand {
public:
    explicit CCallCommand(std::function<void()> function) : m_Function(std::move(function)) {}
    void Execute() override { m_Function(); }

private:
    std::function<void()> m_Function;
};

} // namespace

template <class P> void CPointPropertyEditorOf<P>::CreateControls(bool enabled) {
    CJWindow* page = this->GetWindow();
    m_X = AddLabelledSpin(page, "X:", "10000", enabled);
    m_Y = AddLabelledSpin(page, "Y:", "10000", enabled);
    // Fills the new spins with the member's current value; Refresh returns early until
    // CreateControls has set m_X.
    Refresh();
}

template <class P> void CPointPropertyEditorOf<P>::Refresh() {
    if (m_X == nullptr)
        return;
    // The member is read as the type P's GetDefault returns, with const, volatile and reference
    // removed, so one body serves both point kinds; the object is read through a const pointer.
    const auto& point =
        this->GetProperty()->template Member<std::remove_cvref_t<decltype(std::declval<P&>().GetDefault())>>(
            static_cast<const CObject*>(this->GetObject()));
    // Both kinds are shown through SetTextFloat, so integer coordinates are cast to float first.
    m_X->SetTextFloat(static_cast<float>(point.x));
    m_Y->SetTextFloat(static_cast<float>(point.y));
}

template <class P> bool CPointPropertyEditorOf<P>::OnControlNotify(CJWindow* window, int code) {
    // Only change notifications from this editor's own two spins are handled; anything else
    // returns false.
    if (window == nullptr || (window != m_X && window != m_Y) || code != kNotifyChanged)
        return false;
    // While either field holds text that is not a typed number, the notification is consumed but
    // nothing is stored, so no checkpoint or half-entered point is recorded.
    if (!CJEdit::HoldsTypedNumber(m_X->GetText()) || !CJEdit::HoldsTypedNumber(m_Y->GetText()))
        return true;
    constexpr bool kFloating = std::is_same_v<P, CFPointProperty>;
    // The checkpoint is taken before the store and the snapshot after it, so the undo step
    // brackets exactly this one edit.
    AddUndoCheckpoint(kFloating ? "FPointPropertyCheckpoint" : "PointPropertyCheckpoint",
                      this->GetProperty()->GetName().GetText());
    // Only the branch matching P is instantiated, so each StoreValue call receives the point type
    // that its property kind is given here.
    if constexpr (kFloating) {
        CFPoint point;
        point.x = m_X->GetTextAsFloat();
        point.y = m_Y->GetTextAsFloat();
        m_PointProperty->StoreValue(this->GetObject(), point);
    } else {
        CIntPoint point;
        point.x = m_X->GetTextAsInt();
        point.y = m_Y->GetTextAsInt();
        m_PointProperty->StoreValue(this->GetObject(), point);
    }
    this->NotifyValueChanged();
    TakeUndoSnapshot();
    return true;
}

template <class P> void CPointPropertyEditorOf<P>::SetEnabled(bool enabled) {
    if (m_X != nullptr)
        m_X->SetEnabled(enabled);
    if (m_Y != nullptr)
        m_Y->SetEnabled(enabled);
}

// The template's member definitions exist only in this file, so both instantiations named by the
// header's extern declarations are emitted here.
template class CPointPropertyEditorOf<CPointProperty>;
template class CPointPropertyEditorOf<CFPointProperty>;

CColorSpot::CColorSpot(CJWindow* parent, const CColor* colour, CCommand* command)
    : CJWindow(parent, "Color Spot"), m_Color(colour), m_Command(command) {
    SetSize(22, 22);
}

CColorSpot::~CColorSpot() {
    // The swatch owns its command and deletes it here.
    delete m_Command;
}

void CColorSpot::Draw(CFrameInterface* frame) {
    CIntRect rect;
    rect.Set(0, 0, GetWidth(), GetHeight());
    frame->FillRect(rect, *m_Color);
}

bool CColorSpot::MouseDown(int button, const CIntPoint& point) {
    // Only button 0 with a command runs it; other buttons, or a swatch with no command, fall
    // through to the base window.
    if (button == 0 && m_Command != nullptr) {
        m_Command->Execute();
        return true;
    }
    return CJWindow::MouseDown(button, point);
}

CSequence* CColorSpot::GetCursor(const CIntPoint&) {
    return GetStandardCursor(kCursorSetXY);
}

CColorPropertyEditor::CColorPropertyEditor(CObjectEditor* editor, CObject* object, CColorProperty* property,
                                           CProperty* pageProperty)
    : CPropertyEditor(editor, object, property, pageProperty), m_ColorProperty(property) {}

CColorPropertyEditor::~CColorPropertyEditor() {
    // If a picker is still open, its change command, whose function captures this editor, is
    // detached before the picker is asked to close.
    if (CColorPickerWindow* picker = *m_Picker) {
        picker->SetChangeCommand(nullptr);
        picker->RequestClose();
    }
}

void CColorPropertyEditor::OpenPicker() {
    // A second request reactivates the open picker rather than opening another.
    if (CColorPickerWindow* picker = *m_Picker) {
        if (CJWindow* parent = picker->GetParent())
            parent->ActivateChild(picker);
        return;
    }
    CObjectEditor* editor = GetObjectEditor();
    if (editor == nullptr)
        return;
    auto* picker = new CColorPickerWindow(GetWindow());
    // Each change of the picked colour is one undoable edit of the member, as a change of the spins is.
    picker->SetChangeCommand(new CCallCommand([this, picker] { ApplyColor(picker->GetColor()); }));
    // The close notification captures a copy of the shared slot rather than this, so closing the
    // picker clears the slot even after the editor is gone, and the next OpenPicker builds a fresh
    // picker.
    std::shared_ptr<CColorPickerWindow*> slot = m_Picker;
    picker->AddChild(new CCloseNotification(new CCallCommand([slot] { *slot = nullptr; })));
    *m_Picker = picker;
    editor->ShowOnTop(picker, kPlaceNone);
}

void CColorPropertyEditor::CreateControls(bool enabled) {
    CJWindow* page = GetWindow();
    static const char* const kLabels[4] = {"R:", "G:", "B:", "A:"};
    // Without alpha only three spins are made; m_Spins[3] stays null, which Refresh,
    // StoreSpinColor, ApplyColor and SetEnabled all test.
    const int channels = m_ColorProperty->GetUseAlpha() ? 4 : 3;
    for (int i = 0; i < channels; ++i) {
        CJSpin* spin = AddLabelledSpin(page, kLabels[i], "255", enabled);
        // Both the spin and its text field are limited to 0 through 255, stepping by one.
        spin->SetRange(0.0f, 255.0f);
        spin->SetStep(1.0f);
        spin->GetField()->SetRange(0.0f, 255.0f);
        m_Spins[i] = spin;
    }
    // The swatch points into the object's own CColor member, and clicking it opens the picker.
    m_Spot =
        new CColorSpot(page, &m_ColorProperty->Member<CColor>(GetObject()), new CCallCommand([this] { OpenPicker(); }));
    page->AddChild(m_Spot, kPlaceRightOfPrev);
    Refresh();
}

void CColorPropertyEditor::Refresh() {
    if (m_Spins[0] == nullptr)
        return;
    const CColor& colour = m_ColorProperty->Member<CColor>(static_cast<const CObject*>(GetObject()));
    m_Spins[0]->SetTextInt(colour.m_RedCopy);
    m_Spins[1]->SetTextInt(colour.m_GreenCopy);
    m_Spins[2]->SetTextInt(colour.m_BlueCopy);
    if (m_Spins[3] != nullptr)
        m_Spins[3]->SetTextInt(colour.m_Alpha);
}

void CColorPropertyEditor::StoreSpinColor() {
    AddUndoCheckpoint("ColorPropertyCheckpoint", m_ColorProperty->GetName().GetText());
    // Typed values are clamped to a channel: 300 becomes 255 and -5 becomes 0.
    auto channel = [](CJSpin* spin) {
        const int value = spin->GetTextAsInt();
        return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    };
    CColor colour;
    // With no alpha spin, alpha is stored as 255.
    colour.SetRGBA(channel(m_Spins[0]), channel(m_Spins[1]), channel(m_Spins[2]),
                   m_Spins[3] != nullptr ? channel(m_Spins[3]) : 255);
    m_ColorProperty->StoreValue(GetObject(), colour);
    NotifyValueChanged();
    TakeUndoSnapshot();
}

bool CColorPropertyEditor::OnControlNotify(CJWindow* window, int code) {
    if (window == nullptr || code != kNotifyChanged)
        return false;
    // A notification from any channel spin is consumed, even when its text is not a number and
    // nothing is stored.
    for (CJSpin* spin : m_Spins) {
        if (spin != nullptr && window == spin) {
            if (CJEdit::HoldsTypedNumber(spin->GetText()))
                StoreSpinColor();
            return true;
        }
    }
    return false;
}

void CColorPropertyEditor::ApplyColor(uint32_t packed) {
    if (m_Spins[0] == nullptr)
        return;
    // Channels are unpacked by shifting: 0x11223344 gives red 0x22, green 0x33 and blue 0x44, and
    // the top byte is not used.
    m_Spins[0]->SetTextInt(static_cast<int>((packed >> 16) & 255));
    m_Spins[1]->SetTextInt(static_cast<int>((packed >> 8) & 255));
    m_Spins[2]->SetTextInt(static_cast<int>(packed & 255));
    if (m_Spins[3] != nullptr)
        m_Spins[3]->SetTextInt(m_ColorProperty->Member<CColor>(static_cast<const CObject*>(GetObject())).m_Alpha);
    // The colour is read back from the spins, so a picked colour gets the same clamping and undo
    // checkpoint as a typed one.
    StoreSpinColor();
}

void CColorPropertyEditor::SetEnabled(bool enabled) {
    for (CJSpin* spin : m_Spins)
        if (spin != nullptr)
            spin->SetEnabled(enabled);
}
