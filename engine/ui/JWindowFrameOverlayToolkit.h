// The window toolkit's side of the frame overlays: it makes the real buttons that pages lay out and draws toolkit
// buttons and frame windows into pages as pictures. The frames sit below the toolkit, so the toolkit installs
// itself into them.
#pragma once

#include "engine/frames/FrameOverlay.h"

class CJWindowFrameOverlayToolkit : public CFrameOverlayToolkit {
public:
    CJButton* CreateButton(const CFrameOverlayButton& overlay, const CTextSubstitutionList* substitutions,
                           bool* checkValue) override;
    void DrawButton(const CFrameOverlayButton& overlay, CFrameOverlayDrawParams& params) override;
    void DrawJButton(const CFrameOverlayJButtonOverlay& overlay, CFrameOverlayDrawParams& params) override;
    void DrawJWindow(const CFrameOverlayJWindowOverlay& overlay, CFrameOverlayDrawParams& params) override;
    CVirtualArray* GetSkinThemeList() override;
};

// Installs the one toolkit side into the frame overlays (done at start-up; again is harmless).
void InstallFrameOverlayToolkit();
