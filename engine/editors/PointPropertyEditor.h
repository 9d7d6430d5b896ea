// The editors of members made of several numbers: an integer or floating point as two spins, a colour as three or
// four channel spins beside a swatch (CColorSpot) that always shows the member's current colour.
#pragma once

#include "engine/editors/PropertyEditor.h"
#include "engine/ui/JWindow.h"

class CCommand;
class CColor;
class CColorProperty;
class CFPointProperty;
class CJSpin;
class CPointProperty;

// The two-spin editor of CPointProperty and CFPointProperty (P); the checkpoint names differ.
template <class P> class CPointPropertyEditorOf : public CPropertyEditor {
public:
    CPointPropertyEditorOf(CObjectEditor* editor, CObject* object, P* property, CProperty* pageProperty)
        : CPropertyEditor(editor, object, property, pageProperty), m_PointProperty(property) {}

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    bool CanUseClipboard() const override { return true; }
    void SetEnabled(bool enabled) override;
    void Refresh() override;

    CJSpin* GetXSpin() const { return m_X; }
    CJSpin* GetYSpin() const { return m_Y; }

private:
    P* m_PointProperty;
    CJSpin* m_X = nullptr;
    CJSpin* m_Y = nullptr;
};

using CPointPropertyEditor = CPointPropertyEditorOf<CPointProperty>;
using CFPointPropertyEditor = CPointPropertyEditorOf<CFPointProperty>;
extern template class CPointPropertyEditorOf<CPointProperty>;
extern template class CPointPropertyEditorOf<CFPointProperty>;

// The swatch: draws the colour it points at every time, and runs its command on a left click.
class CColorSpot : public CJWindow {
public:
    // The command is owned (may be null: the swatch then only shows).
    CColorSpot(CJWindow* parent, const CColor* colour, CCommand* command);
    ~CColorSpot() override;

    void Draw(CFrameInterface* frame) override;
    bool MouseDown(int button, const CIntPoint& point) override;
    CSequence* GetCursor(const CIntPoint& point) override;

private:
    const CColor* m_Color;
    CCommand* m_Command;
};

class CColorPropertyEditor : public CPropertyEditor {
public:
    CColorPropertyEditor(CObjectEditor* editor, CObject* object, CColorProperty* property, CProperty* pageProperty);

    void CreateControls(bool enabled) override;
    bool OnControlNotify(CJWindow* window, int code) override;
    bool CanUseClipboard() const override { return true; }
    void SetEnabled(bool enabled) override;
    void Refresh() override;

    // A colour chosen elsewhere (0xAARRGGBB; the member keeps its alpha): fills the spins and stores it.
    void ApplyColor(uint32_t packed);

    CJSpin* GetChannelSpin(int channel) const { return m_Spins[channel]; }
    CColorSpot* GetSpot() const { return m_Spot; }

private:
    // Stores the spins' colour with an undo checkpoint.
    void StoreSpinColor();

    CColorProperty* m_ColorProperty;
    CJSpin* m_Spins[4] = {nullptr, nullptr, nullptr, nullptr};
    CColorSpot* m_Spot = nullptr;
};
