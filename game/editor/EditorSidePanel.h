// CEditorSidePanel: the level editor's layer list on a dark plate in the bottom-left corner, clear of the tool
// palette, which shows the round's check.
#pragma once

#include "engine/ui/JWindow.h"

class CLayerList;

class CEditorSidePanel : public CJWindow {
public:
    explicit CEditorSidePanel(CJWindow* parent);
    ~CEditorSidePanel() override;

    void Draw(CFrameInterface* frame) override;
    CLayerList* GetLayerList() const { return m_pLayerList; }

private:
    CLayerList* m_pLayerList = nullptr;
};
