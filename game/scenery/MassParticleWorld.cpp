// The mass-particle world's fixed steps, relaxation, movers and stick constraints.
#include "game/scenery/MassParticleWorld.h"

#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/object/MathTables.h"

#include <algorithm>
#include <cmath>

// The world owns its movers and constraints, so both lists are deleted here.
CMassParticleWorld::~CMassParticleWorld() {
    ClearMovers();
    ClearConstraints();
}

void CMassParticleWorld::Init(uint32_t count, float tolerance, int32_t passes) {
    Resize(count);
    m_Tolerance = tolerance;
    m_MaxPasses = passes;
    m_Accumulator = 0.0f;
}

// Drops all old particles; the new ones are all at the origin and have zero inverse mass.
void CMassParticleWorld::Resize(uint32_t count) {
    m_Particles.RemoveAll();
    m_Particles.Reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        m_Particles.Append(CMassParticle());
    m_Stepping = false;
}

void CMassParticleWorld::ClearMovers() {
    while (!m_Movers.IsEmpty()) {
        const size_t last = m_Movers.GetCount() - 1;
        // Deleting from the end keeps the remaining indices valid while the list shrinks.
        delete m_Movers[last];
        m_Movers.RemoveAt(last);
    }
}

void CMassParticleWorld::ClearConstraints() {
    while (!m_Constraints.IsEmpty()) {
        const size_t last = m_Constraints.GetCount() - 1;
        delete m_Constraints[last];
        m_Constraints.RemoveAt(last);
    }
}

void CMassParticleWorld::Step(float seconds) {
    m_Accumulator += seconds;
    // Only whole steps run, and the rest carries over; a call with 0.04 s runs two steps and keeps
    // about 0.0067 s. The comparison is strict, so exactly one step's time waits for the next
    // call.
    while (m_Accumulator > kStep) {
        m_Stepping = true;
        for (CMassParticleMover* mover : m_Movers)
            mover->Apply(*this);
        Relax(m_Tolerance, m_MaxPasses);
        // Velocity is only updated after relaxation, so it includes the constraint corrections;
        // the current position becomes the previous one for the next step.
        for (CMassParticle& p : m_Particles) {
            p.m_VelocityX = p.x - p.m_PreviousX;
            p.m_VelocityY = p.y - p.m_PreviousY;
            p.m_PreviousX = p.x;
            p.m_PreviousY = p.y;
        }
        m_Stepping = false;
        m_Accumulator -= kStep;
    }
}

// A passes value of 0 or below runs no pass and returns 0.
float CMassParticleWorld::Relax(float tolerance, int32_t passes) {
    float largest = 0.0f;
    for (int32_t pass = 1; pass <= passes; ++pass) {
        for (CMassParticleConstraint* constraint : m_Constraints)
            constraint->Apply(*this);
        largest = 0.0f;
        // Each particle moves by the average of the corrections its constraints gave it this pass,
        // not their sum, then its totals are cleared for the next pass.
        for (CMassParticle& p : m_Particles) {
            if (p.m_CorrectionCount == 0)
                continue;
            const float count = static_cast<float>(p.m_CorrectionCount);
            const float cx = p.m_CorrectionX / count;
            const float cy = p.m_CorrectionY / count;
            p.x += cx;
            p.y += cy;
            largest = std::max(largest, cx * cx + cy * cy);
            p.m_CorrectionX = 0.0f;
            p.m_CorrectionY = 0.0f;
            p.m_CorrectionCount = 0;
        }
        // Stops early once the largest squared correction is below the squared tolerance; with
        // tolerance 0.1 that means every move under 0.1 pixel.
        if (tolerance * tolerance > largest)
            break;
    }
    return largest;
}

void CMassParticleWorld::DebugDraw(CFrameInterface* frame) {
    for (CMassParticleConstraint* constraint : m_Constraints)
        constraint->DebugDraw(frame, *this);
}

// ---------------------------------------------------------------------------------------------------------------

int CMassParticleStickConstraint::Apply(CMassParticleWorld& world) {
    const size_t count = world.GetCount();
    // A stick naming a particle outside the world does nothing.
    if (m_A < 0 || m_B < 0 || static_cast<size_t>(m_A) >= count || static_cast<size_t>(m_B) >= count)
        return 1;
    CMassParticle& a = world[static_cast<size_t>(m_A)];
    CMassParticle& b = world[static_cast<size_t>(m_B)];
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = FastSqrt(dx * dx + dy * dy);
    const float weights = a.m_InverseMass + b.m_InverseMass;
    // Coinciding particles or two pinned ones have no direction to be corrected in.
    if (length == 0.0f || weights == 0.0f)
        return 1;
    // For a stick 12 long with rest length 10 lying along x, with both inverse masses 1, k is 2 /
    // 24; a moves +1 and b moves -1, closing the gap to 10.
    const float k = (length - m_Length) / (length * weights);
    a.m_CorrectionX += dx * a.m_InverseMass * k;
    a.m_CorrectionY += dy * a.m_InverseMass * k;
    ++a.m_CorrectionCount;
    b.m_CorrectionX += dx * (-b.m_InverseMass * k);
    b.m_CorrectionY += dy * (-b.m_InverseMass * k);
    ++b.m_CorrectionCount;
    return 1;
}

void CMassParticleStickConstraint::DebugDraw(CFrameInterface* frame, CMassParticleWorld& world) {
    const size_t count = world.GetCount();
    if (frame == nullptr || m_A < 0 || m_B < 0 || static_cast<size_t>(m_A) >= count ||
        static_cast<size_t>(m_B) >= count)
        return;
    const CMassParticle& a = world[static_cast<size_t>(m_A)];
    const CMassParticle& b = world[static_cast<size_t>(m_B)];
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float s = FastSqrt(dx * dx + dy * dy) - m_Length;
    CColor colour(255, 255, 255, 255);
    // Sticks within 0.1 of their rest length stay white; beyond that the colour shifts more the
    // larger the difference, capped at 255.
    if (s < -0.1f) {
        const auto f = static_cast<uint8_t>(std::lround(std::min(255.0f, std::fabs(s - 0.1f) * 0.5f * 255.0f)));
        colour.SetRGBA(static_cast<uint8_t>(255 - f), static_cast<uint8_t>(255 - f), 255, 255);
    } else if (s > 0.1f) {
        const auto f = static_cast<uint8_t>(std::lround(std::min(255.0f, (s - 0.1f) * 0.5f * 255.0f)));
        colour.SetRGBA(255, static_cast<uint8_t>(255 - f), static_cast<uint8_t>(255 - f), 255);
    }
    frame->DrawLineF(a.x, a.y, b.x, b.y, colour, 1.0f);
}

void CMassParticleInertia::Apply(CMassParticleWorld& world) {
    // Run in the order the movers were added; inertia adds the last step's displacement again.
    for (CMassParticle& p : world.m_Particles) {
        p.x += p.m_VelocityX;
        p.y += p.m_VelocityY;
    }
}

void CMassParticleGravity::Apply(CMassParticleWorld& world) {
    // A negative first index counts as 0.
    for (size_t i = static_cast<size_t>(std::max(0, m_First)); i < world.GetCount(); ++i)
        world[i].y += m_G;
}

void CMassParticleFriction::Apply(CMassParticleWorld& world) {
    for (CMassParticle& p : world.m_Particles) {
        // A factor of 0.1 takes back a tenth of the last step's displacement.
        p.x -= m_Factor * p.m_VelocityX;
        p.y -= m_Factor * p.m_VelocityY;
    }
}

void CMassParticleAcceleration::Apply(CMassParticleWorld& world) {
    for (size_t i = static_cast<size_t>(std::max(0, m_First)); i < world.GetCount(); ++i) {
        world[i].x += m_AX;
        world[i].y += m_AY;
    }
}
