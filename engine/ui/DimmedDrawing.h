// CDimmedDrawing dims a disabled or grayed control for the length of one draw: the shared translucent and
// black-bias blit types lose opacity, and each gets its own opacity back at the end.
#pragma once

#include "engine/blit/BlitBlackBias.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"

class CDimmedDrawing {
public:
    explicit CDimmedDrawing(bool dim) : m_Dim(dim) {
        if (!m_Dim)
            return;
        m_Trans = GetBlitTrans()->GetOpacity();
        m_BlackBias = GetBlitBlackBias()->GetOpacity();
        GetBlitTrans()->SetOpacity(0.4f);
        GetBlitBlackBias()->SetOpacity(0.6f);
    }
    ~CDimmedDrawing() {
        if (!m_Dim)
            return;
        GetBlitTrans()->SetOpacity(m_Trans);
        GetBlitBlackBias()->SetOpacity(m_BlackBias);
    }
    CDimmedDrawing(const CDimmedDrawing&) = delete;
    CDimmedDrawing& operator=(const CDimmedDrawing&) = delete;

private:
    bool m_Dim;
    float m_Trans = 1.0f;
    float m_BlackBias = 1.0f;
};
