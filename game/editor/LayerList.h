// The level editor's three layers (background decorations, bricks, canvas decorations): the process-wide visible
// and editable flags, the layer names, the rule that picks the layer of a new decoration, and CLayerList, the
// window of View and Edit boxes that switches the flags.
#pragma once

#include "engine/object/JString.h"
#include "engine/ui/JWindow.h"

#include <cstdint>

bool IsLayerVisible(int32_t layer);
bool IsLayerEditable(int32_t layer);
// Visible and editable: only active layers can be hit, selected and created on.
bool IsLayerActive(int32_t layer);
void SetLayerVisible(int32_t layer, bool visible);
void SetLayerEditable(int32_t layer, bool editable);
// The first CLayerList sets the flags to their start values once per process; tests put them back too.
void ResetLayerFlags();
// "Background Layer", "Brick Layer", "Canvas Art Layer"; above 2, the canvas name and the number n - 1.
CJString GetLayerName(int32_t index);
// The layer a new decoration goes to (canvas first, then background), or -1 after telling the user that neither
// decoration layer is active (parent is the window the message box is centred over; null shows none).
int32_t GetNewDecorationLayer(CJWindow* parent);

class CLayerList : public CJWindow {
public:
    explicit CLayerList(CJWindow* parent);
    ~CLayerList() override;

    // Rebuilds the rows from the current flags.
    void Build();
    int OnChildNotify(CJWindow* child, int code) override;
};
