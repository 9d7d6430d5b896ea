// The sequence window: advances its position by the sequence's frame rate, wrapping or closing at the end, and
// draws the frame at its position with the sequence's blit type.
#include "engine/ui/SequenceWindow.h"

#include "engine/frames/Frame.h"
#include "engine/frames/SequenceList.h"

#include <algorithm>
#include <cmath>

// Disabled at once; the window is sized from the sequence's bounds taken in both directions from
// the hot spot.
CSequenceWindow::CSequenceWindow(CJWindow* parent, CSequence* sequence, const CJString& title)
    : CJWindow(parent, title), m_Sequence(sequence) {
    m_Enabled = false;
    if (!sequence)
        return;
    m_FrameRate = sequence->GetEffectiveFramesPerSecond();
    const CIntRect bounds = sequence->GetBounds();
    // Bounds (-10,-4)-(30,20) give a hot spot (30,20) and a 60×40 window, so the frame drawn at
    // the hot spot fits whatever side it reaches.
    m_HotSpotX = std::max(bounds.right, -bounds.left);
    m_HotSpotY = std::max(bounds.bottom, -bounds.top);
    SetSize(2 * m_HotSpotX, 2 * m_HotSpotY);
}

void CSequenceWindow::Update(float seconds) {
    if (!m_Sequence)
        return;
    const uint32_t count = m_Sequence->GetFrameCount();
    // The position moves on even when there are no frames; the loop below needs at least one.
    m_Position += m_FrameRate * seconds;
    if (count == 0)
        return;
    // Whole cycles come off at once, so a long step cannot spin here.
    while (std::lround(m_Position) >= static_cast<long>(count)) {
        // A play-once window closes on reaching the end and is not wrapped.
        if (m_PlayOnce) {
            Close();
            return;
        }
        const float cycles = std::floor(m_Position / static_cast<float>(count));
        m_Position -= std::max(1.0f, cycles) * static_cast<float>(count);
    }
}

void CSequenceWindow::Draw(CFrameInterface* frame) {
    if (!m_Sequence)
        return;
    const long index = std::lround(m_Position);
    // A rounded position outside the frames draws nothing.
    if (index < 0 || index >= static_cast<long>(m_Sequence->GetFrameCount()))
        return;
    if (CFrame* image = m_Sequence->GetFrame(static_cast<uint32_t>(index)))
        frame->BlitAt(image, m_HotSpotX, m_HotSpotY, m_Sequence->GetBlitType());
}

bool CSequenceWindow::OnMouseOver(const CIntPoint& point) {
    if (m_ToolTipText.IsEmpty())
        return CJWindow::OnMouseOver(point);
    // Kind 1 tip at the pointer; without a tip text the base window handles the move.
    ShowToolTip(1, m_ToolTipText, -1, -1);
    return true;
}

namespace {

CSequence* FindSequenceByIndex(int index) {
    CSequenceList& list = GetSequenceList();
    if (index < 0 || index >= list.GetCount())
        return nullptr;
    return list.GetAt(index);
}

} // namespace

CSequenceWindow* PlaySequenceOnWindow(int sequenceIndex, CJWindow* window) {
    CSequence* sequence = FindSequenceByIndex(sequenceIndex);
    // The window must have a parent, which takes the player on top, centred on the window; a bad
    // index gives null and creates nothing.
    if (!sequence || !window || !window->GetParent())
        return nullptr;
    CSequenceWindow* player = new CSequenceWindow(window, sequence, CJString("Sequence"));
    // Play-once players close themselves after their last frame.
    player->SetPlayOnce(true);
    window->GetParent()->AddChildOnTop(player, kPlaceCenterOnRef, window, kDefaultGap, kDefaultGap, 0);
    return player;
}

CSequenceWindow* PlaySequenceAt(int sequenceIndex, const CIntPoint& point, CJWindow* window) {
    CSequence* sequence = FindSequenceByIndex(sequenceIndex);
    if (!sequence || !window)
        return nullptr;
    CSequenceWindow* player = new CSequenceWindow(window, sequence, CJString("Sequence"));
    player->SetPlayOnce(true);
    // Centred on the point: a 60×40 player at (100,100) is moved to (70,80).
    player->MoveTo(point.x - player->GetWidth() / 2, point.y - player->GetHeight() / 2);
    window->AddChildOnTop(player, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, 0);
    return player;
}
