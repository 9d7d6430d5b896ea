// The mascot's queue of animations and the list of mascot animations.
#include "game/hud/Mascot.h"

#include "game/hud/CarombleServices.h"

namespace {
CMascot* g_Mascot = nullptr;
} // namespace

CMascot* GetMascot() {
    return g_Mascot;
}

void SetMascot(CMascot* mascot) {
    g_Mascot = mascot;
}

CMascotRoundView& GetMascotRoundView() {
    static CMascotRoundView s_View;
    return s_View;
}

CMascot::CMascot(bool startIdle) {
    // Without startIdle, or while the mascot is switched off, the queue starts empty and the first
    // Update fills it.
    if (!startIdle || IsOff())
        return;
    if (CMascotOptions* options = GetMascotOptions())
        PlayAnimation(options->m_IdleAnimation, false);
}

bool CMascot::IsOff() const {
    CCarombleServices* game = GetCarombleServices();
    // With no game installed, the mascot counts as switched on; only option value 1 switches it
    // off.
    return game != nullptr && game->GetMascotViewOption() == 1;
}

bool CMascot::IsRoundIdle() const {
    const CMascotRoundView& view = GetMascotRoundView();
    // Until the playfield installs its view, the round always counts as idle.
    return view.m_IsRoundIdle == nullptr || view.m_IsRoundIdle();
}

void CMascot::PlayAnimation(int32_t animationIndex, bool interrupt) {
    if (IsOff())
        return;
    // Interrupting keeps the current animation and drops only what waits behind it. The new
    // animation plays once the current one ends, or, for a looping one, as soon as something waits
    // behind it.
    if (interrupt)
        KeepOnlyCurrent();
    CMascotAnimationArray& list = GetMascotAnimationArray();
    // Groups resolve level by level; a chain longer than the list can only be a group that holds itself.
    for (int depth = 0; depth <= list.GetCount(); ++depth) {
        CMascotAnimation* animation = list.GetAt(animationIndex);
        const int32_t member = animation ? animation->PickMember() : -1;
        if (member == -1)
            break;
        animationIndex = member;
    }
    // A pass that never broke leaves the last picked member, which may still be a group.
    m_Queue.push_back(animationIndex);
    // Only an animation that lands on an empty queue starts here. The others are started by Update
    // when the ones before them leave.
    if (m_Queue.size() == 1)
        StartFirst();
}

void CMascot::PlayNamedAnimation(const char* name, bool interrupt) {
    // Switched off, the mascot needs none of its animations, so a missing one is no reason to stop.
    if (IsOff())
        return;
    PlayAnimation(GetMascotAnimationArray().FindOrFatal(name), interrupt);
}

void CMascot::PlayTrackBall() {
    // Both are queued without interrupting, so they follow whatever is already waiting.
    PlayNamedAnimation("Turn To Track Ball", false);
    PlayNamedAnimation("Track Ball", false);
}

void CMascot::OnLostBall() {
    // Interrupting drops anything queued behind the current animation, so the reaction comes next.
    PlayNamedAnimation("Lost Ball", true);
}

void CMascot::OnLostLastLife() {
    PlayNamedAnimation("Lost Last Life", true);
}

void CMascot::OnFinishedLevel() {
    PlayNamedAnimation("Finished Level", true);
    // Queuing Idle right behind makes the mascot go back to idling after the level-end animation
    // instead of tracking the ball.
    PlayNamedAnimation("Idle", false);
}

void CMascot::StartFirst() {
    if (CMascotAnimation* animation = GetMascotAnimationArray().GetAt(m_Queue.front()))
        animation->Start();
}

void CMascot::KeepOnlyCurrent() {
    while (m_Queue.size() > 1)
        m_Queue.pop_back();
}

void CMascot::RemoveAt(size_t index) {
    // An index past the end is ignored.
    if (index < m_Queue.size())
        m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(index));
}

void CMascot::Update(float seconds) {
    if (IsOff()) {
        // Clearing the queue while switched off means that switching back on starts from an empty
        // queue, which the next Update refills.
        m_Queue.clear();
        return;
    }
    if (m_Queue.empty()) {
        // The refill happens in place of advancing, so nothing moves on this step.
        if (IsRoundIdle())
            PlayNamedAnimation("Idle", false);
        else
            PlayTrackBall();
        return;
    }
    CMascotAnimationArray& list = GetMascotAnimationArray();
    CMascotAnimation* current = list.GetAt(m_Queue.front());
    CMascotAnimationStep step;
    step.m_Seconds = seconds;
    // An index that names no animation counts as finished, so it leaves the queue at once.
    if (current)
        current->Update(step);
    else
        step.m_Finished = 1;
    // A looping animation leaves only when something waits behind it; a finished one always
    // leaves.
    if (!((step.m_Looped && m_Queue.size() > 1) || step.m_Finished))
        return;
    // The leaving animation's background is read before RemoveAt, to compare it with the next one.
    const int32_t background = current ? current->GetBackgroundSequence() : -1;
    RemoveAt(0);
    if (m_Queue.empty())
        return;
    CMascotAnimation* next = list.GetAt(m_Queue.front());
    const int32_t nextBackground = next ? next->GetBackgroundSequence() : -1;
    // When the background changes, the camera static plays first, unless the leaving background is
    // 0. For example, going from background 3 to 5 turns the queue [5's animation] into [static,
    // 5's animation]. The static's own background is compared again when it ends.
    if (nextBackground != background && background != 0) {
        // The static's index is looked up on first need and kept.
        if (m_CameraStatic < 0)
            m_CameraStatic = list.FindOrFatal("Camera Change Static");
        m_Queue.insert(m_Queue.begin(), m_CameraStatic);
    }
    StartFirst();
}

void CMascot::Draw(CFrameInterface* target) {
    // An empty queue draws nothing, for example on the step just after a ClearQueue.
    if (IsOff() || m_Queue.empty())
        return;
    if (CMascotAnimation* animation = GetMascotAnimationArray().GetAt(m_Queue.front()))
        animation->Draw(target);
}

CMascotAnimationArray::CMascotAnimationArray() : CObjectArrayTemplate("Mascot Animation", "Resources") {}

CMascotAnimationArray& GetMascotAnimationArray() {
    static CMascotAnimationArray list;
    return list;
}
