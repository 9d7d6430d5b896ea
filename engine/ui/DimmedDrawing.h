// CDimmedDrawing dims a disabled or grayed control for the length of one draw: the shared translucent and
// black-bias blit types lose opacity (and, when asked, the toolkit's bevel shades half their alphas), and each
// gets its own value back at the end.
#pragma once

#include "engine/blit/BlitBlackBias.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/ui/JWindow.h"

class CDimmedDrawing {
public:
    explicit CDimmedDrawing(bool dim, bool shades = false) : m_Dim(dim), m_Shades(dim && shades) {
        if (!m_Dim)
            return;
        if (m_Shades)
            CJWindow::SetBevelShadeAlphas(12, 24, 64, 80);
        m_Trans = GetBlitTrans()->GetOpacity();
        m_BlackBias = GetBlitBlackBias()->GetOpacity();
        GetBlitTrans()->SetOpacity(0.4f);
        GetBlitBlackBias()->SetOpacity(0.6f);
    }
    ~CDimmedDrawing() {
        if (!m_Dim)
            return;
        if (m_Shades)
            CJWindow::SetBevelShadeAlphas(24, 48, 128, 160);
        GetBlitTrans()->SetOpacity(m_Trans);
        GetBlitBlackBias()->SetOpacity(m_BlackBias);
    }
    CDimmedDrawing(const CDimmedDrawing&) = delete;
    CDimmedDrawing& operator=(const CDimmedDrawing&) = delete;

private:
    bool m_Dim;
    bool m_Shades;
    float m_Trans = 1.0f;
    float m_BlackBias = 1.0f;
};
