// Buttons made from button overlays (Algorithms of the overlay pages: the caption and tip with substitutions, the
// kind of button, sizes, hot-spot placement and images), and toolkit windows drawn into pages through an
// offset-and-clip proxy placed where the window stands.
#include "engine/ui/JWindowFrameOverlayToolkit.h"

#include "engine/frames/ProxyFrame.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JFrameWindow.h"
#include "engine/ui/SkinThemeList.h"
#include "engine/ui/ThemeSpecifier.h"

namespace {

CJString Substituted(const CTextSubstitutionList* substitutions, const CJString& text) {
    return substitutions ? substitutions->Apply(text) : text;
}

// Draws a parentless window into a target whose origin is the page's, then deletes it.
void DrawAndDelete(CJWindow* window, CFrameInterface* target) {
    // With no target nothing is drawn, but the window is still deleted, so callers can hand over a
    // freshly created window without checking the target themselves.
    if (target) {
        COffsetClippedProxyFrame proxy(target);
        // The offset is the scroll position minus the window's screen position: a window whose
        // screen rect starts at (40, 20) and is not scrolled draws with offset (-40, -20).
        proxy.SetOffset(window->GetScrollX() - window->GetScreenRect().left,
                        window->GetScrollY() - window->GetScreenRect().top);
        proxy.SetClipRect(window->GetClientClip());
        window->Draw(&proxy);
    }
    // The window exists only to produce this picture, so it is destroyed here whether or not it
    // was drawn.
    delete window;
}

// Installed for good at start-up; the overlays keep a plain pointer.
CJWindowFrameOverlayToolkit g_Toolkit;

// Its constructor runs during static initialisation, so the toolkit is installed before any page
// is drawn; g_Toolkit is defined earlier in this unit and is therefore already constructed when it
// is installed.
struct CInstaller {
    CInstaller() { InstallFrameOverlayToolkit(); }
} g_Installer;

} // namespace

void InstallFrameOverlayToolkit() {
    // Only stores the address, so a second call sets the same pointer again.
    SetFrameOverlayToolkit(&g_Toolkit);
}

// The :: qualifier selects the free function of the same name rather than this member.
CVirtualArray* CJWindowFrameOverlayToolkit::GetSkinThemeList() {
    return &::GetSkinThemeList();
}

// The button is created with new and handed to the caller, who must delete it; checkValue reaches
// only the check-box kinds and may be null.
CJButton* CJWindowFrameOverlayToolkit::CreateButton(const CFrameOverlayButton& overlay,
                                                    const CTextSubstitutionList* substitutions, bool* checkValue) {
    const CJString caption = Substituted(substitutions, overlay.m_Title);
    const CJString tip = Substituted(substitutions, overlay.m_ToolTip);
    CThemeSpecifier theme(overlay.m_SkinTheme);
    CJButton* button = nullptr;
    if (overlay.m_IsToggleableCheckBox) {
        CFrame* checked = GetFrameOverlayFrame(overlay.m_CheckedImage);
        CFrame* unchecked = GetFrameOverlayFrame(overlay.m_UncheckedImage);
        // The image check box needs both pictures; if either lookup fails, a plain check box is
        // made instead.
        if (checked && unchecked) {
            auto* box = new CJImageCheckBox(&theme, caption, nullptr, checkValue);
            box->SetThirdPicture(checked);
            box->SetFirstPicture(unchecked);
            box->SetSecondPicture(unchecked);
            button = box;
        } else {
            button = new CJCheckBox(&theme, caption, nullptr, checkValue);
        }
    } else {
        button = new CJButton(&theme, caption);
    }
    button->SetCaptionAlignment(overlay.m_TextJustification);
    if (!overlay.m_SizeAutomatically)
        button->SetSize(overlay.m_Size.x, overlay.m_Size.y);
    // A maximum of 5 or less on an axis is ignored, and a larger one can only shrink the button: a
    // maximum width of 80 makes a 120-wide button 80 wide but leaves a 60-wide one at 60.
    if (overlay.m_MaximumSize.x > 5 && overlay.m_MaximumSize.x < button->GetWidth())
        button->SetWidth(overlay.m_MaximumSize.x);
    if (overlay.m_MaximumSize.y > 5 && overlay.m_MaximumSize.y < button->GetHeight())
        button->SetHeight(overlay.m_MaximumSize.y);
    // The overlay position is the hot spot, so the button is shifted left by the justified width:
    // hot spot x 200 with width 80 gives 160 when centred and 120 when right-justified; y is never
    // shifted.
    int x = overlay.m_Position.x;
    if (overlay.m_HotSpotJustification == kOverlayJustifyCenter)
        x -= button->GetWidth() / 2;
    else if (overlay.m_HotSpotJustification == kOverlayJustifyRight)
        x -= button->GetWidth();
    const int y = overlay.m_Position.y;
    button->MoveTo(x, y);
    // Images are applied only when a normal image exists, and they receive the already adjusted x
    // and y; the pressed and hover images may be null.
    CFrame* normal = GetFrameOverlayFrame(overlay.m_NormalImage);
    CFrame* pressed = GetFrameOverlayFrame(overlay.m_PressedImage);
    if (normal)
        button->SetImages(normal, pressed, GetFrameOverlayFrame(overlay.m_HoverImage), overlay.m_GetPositionFromImages,
                          x, y);
    // The caption is shown over the images only when there is both a caption and a pressed image.
    if (!caption.IsEmpty() && pressed)
        button->SetShowCaptionWithImage(true);
    if (!tip.IsEmpty())
        button->SetToolTip(tip, 0);
    return button;
}

void CJWindowFrameOverlayToolkit::DrawButton(const CFrameOverlayButton& overlay, CFrameOverlayDrawParams& params) {
    // No check value is passed because the button is drawn only as a picture and then deleted.
    DrawAndDelete(CreateButton(overlay, params.substitutions, nullptr), params.target);
}

void CJWindowFrameOverlayToolkit::DrawJButton(const CFrameOverlayJButtonOverlay& overlay,
                                              CFrameOverlayDrawParams& params) {
    CThemeSpecifier theme(overlay.m_SkinTheme);
    // The title is substituted through params rather than the file's Substituted helper.
    auto* button = new CJButton(&theme, params.Substitute(overlay.m_Title));
    button->MoveTo(overlay.m_Position.x, overlay.m_Position.y);
    DrawAndDelete(button, params.target);
}

void CJWindowFrameOverlayToolkit::DrawJWindow(const CFrameOverlayJWindowOverlay& overlay,
                                              CFrameOverlayDrawParams& params) {
    CThemeSpecifier theme(overlay.m_SkinTheme);
    auto* window = new CJFrameWindow(&theme, params.Substitute(overlay.m_Title));
    window->SetPositionAndSize(overlay.m_Position.x, overlay.m_Position.y, overlay.m_Size.x, overlay.m_Size.y);
    CJFrameWindow::SetTransparent(window, overlay.m_TransparentBackground);
    DrawAndDelete(window, params.target);
}
