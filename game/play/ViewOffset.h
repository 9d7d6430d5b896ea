// The pan of the play area's view: the level editor moves it, the playfield draws through its offset frame and
// the editor's tools turn screen points into play-area points with it. (0, 0) means the view is not panned, and
// the offset frame is then not used at all.
#pragma once

#include "engine/frames/ProxyFrame.h"
#include "engine/object/IntPoint.h"

class CFrameInterface;

class CViewOffset {
public:
    CViewOffset() = default;

    void Reset() {
        m_X = 0;
        m_Y = 0;
    }
    void Add(CIntPoint delta) {
        m_X += delta.x;
        m_Y += delta.y;
    }
    // A screen point becomes a play-area point.
    void ApplyTo(CIntPoint& point) const {
        point.x -= m_X;
        point.y -= m_Y;
    }
    // The same for a float point (two floats, x then y); returns the point.
    float* ToLocal(float* point) const {
        point[0] -= static_cast<float>(m_X);
        point[1] -= static_cast<float>(m_Y);
        return point;
    }
    bool IsSet() const { return m_X != 0 || m_Y != 0; }
    int GetX() const { return m_X; }
    int GetY() const { return m_Y; }
    // The target itself while the view is not panned; otherwise the one offset frame, rebound to the target, so
    // that drawing at a play-area point lands where ApplyTo would have taken it from.
    CFrameInterface* GetOffsetFrame(CFrameInterface* target);

private:
    int m_X = 0;
    int m_Y = 0;
    COffsetProxyFrame m_OffsetFrame;
};
