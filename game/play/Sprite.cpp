// The sprite's step, drawing, behaviour chain and overlap tests.
#include "game/play/Sprite.h"

#include "engine/blit/BlitAsShadow.h"
#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitType.h"
#include "engine/blit/BlitXParams.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/object/MathTables.h"
#include "game/play/SpriteAI.h"
#include "game/play/SpriteList.h"

#include <cmath>

namespace {

// The sprite whose Update is running, or null between updates. The destructor clears it when that
// sprite is deleted, which is how Update learns that a behaviour deleted its own sprite.
CSprite* g_CurrentSprite = nullptr;
// One shadow offset shared by every sprite; DrawShadow adds it to the sprite's whole-pixel place.
int g_ShadowOffset[2] = {0, 0};
// One radius shared by every sprite, used by CircleOverlapsBox for the circle around the calling
// sprite.
float g_CircleRadius = 8.0f;

// A tinted frame is a transformed blit without rotation or scale: the sprite's blit type has no say in it.
void DrawTintedFrame(CFrameInterface* target, CFrame* frame, int x, int y, const CColor& tint, CBlitType*) {
    CBlitXParams request(frame, float(x), float(y), 0.0f, 1.0f, 1.0f, tint, 0, 0.0f, 0.0f, true);
    target->BlitTo(&request);
}

// The tinted blit in use; SetSpriteTintedBlitFunction puts DrawTintedFrame back when it is given
// null.
SpriteTintedBlitFunction g_TintedBlit = DrawTintedFrame;

// std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundNearest(float value) {
    return static_cast<int32_t>(std::lround(value));
}

CFrame* FrameOfSequence(CSequence* sequence, int32_t index) {
    // With no sequence or an index out of range the sprite has no frame, so it draws nothing and
    // collides with no layer. For example, with 4 frames, index 4 gives null.
    if (!sequence || index < 0 || static_cast<uint32_t>(index) >= sequence->GetFrameCount())
        return nullptr;
    return sequence->GetFrame(static_cast<uint32_t>(index));
}

// Whether the pixel at buffer coordinates (x, y) of a plain frame counts as solid, by its own format. 24-bit
// pixels count as solid unless all three bytes are zero, as black is what 8- and 16-bit frames leave out too.
bool PixelIsSolid(const CFrame* frame, int x, int y) {
    // The pixel's first byte is found from the start of row y plus x whole pixels of the frame's
    // own size.
    const uint8_t* pixel = frame->GetRow(y) + size_t(x) * size_t(frame->GetBytesPerPixel());
    switch (frame->GetBitDepth()) {
    case 8:
        return pixel[0] != 0;
    case 16:
        return pixel[0] != 0 || pixel[1] != 0;
    case 24:
        return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
    case 32:
        // For 32-bit pixels only the fourth byte decides. Any other depth never counts as solid.
        return pixel[3] != 0;
    default:
        return false;
    }
}

// Draws the region of a compressed frame at the origin of a scratch frame in the display's format.
bool DrawIntoScratch(CFrame& scratch, CFrame* frame, const CIntRect& region) {
    int depth = GetGameBitDepth();
    // A new buffer is made when the scratch is too small, has the wrong depth or has none. It
    // grows to cover both the old and the new size, so it never shrinks. For example, an old 20x10
    // scratch and an 8x30 region give 20x30.
    if (scratch.m_Width < region.Width() || scratch.m_Height < region.Height() || scratch.GetBitDepth() != depth ||
        !scratch.m_Pixels) {
        int w = std::max<int>(region.Width(), scratch.m_Pixels ? scratch.m_Width : 0);
        int h = std::max<int>(region.Height(), scratch.m_Pixels ? scratch.m_Height : 0);
        scratch.AllocateAndBuildRows(w, h, depth);
        // If allocation fails, FramesOverlap treats the pair as not overlapping.
        if (!scratch.m_Pixels)
            return false;
    }
    CIntRect target;
    target.Set(0, 0, region.Width(), region.Height());
    // The region is filled first, so pixels the blit leaves unwritten hold the fill and not what
    // an earlier test left there.
    scratch.FillRect(target, CColor());
    return scratch.Blit(frame, region, target, GetBlitNormal());
}

CFrame& GetScratchFrame(int side) {
    // Side 0 takes frame A and side 1 frame B, so both can be decoded at once. They keep their
    // buffers between calls.
    static CFrame s_Scratch[2];
    return s_Scratch[side];
}

} // namespace

void SetSpriteTintedBlitFunction(SpriteTintedBlitFunction function) {
    g_TintedBlit = function ? function : DrawTintedFrame;
}

// The tint starts as opaque white, so Draw uses the plain BlitAt until the tint or alpha changes.
CSprite::CSprite() : m_BlitType(GetBlitTypeList().GetBlitType(0)), m_Tint(255, 255, 255, 255) {}

CSprite::~CSprite() {
    // Each deletion counts as a state change. The owner list then forgets the sprite, so it keeps
    // no pointer to freed memory.
    NoteSpriteStateChange();
    if (g_CurrentSprite == this)
        g_CurrentSprite = nullptr;
    delete m_AI;
    m_AI = nullptr;
    if (m_OwnerList)
        m_OwnerList->ForgetSprite(this);
}

CIntPoint CSprite::GetShadowOffset() {
    return CIntPoint{g_ShadowOffset[0], g_ShadowOffset[1]};
}

CSprite* CSprite::GetCurrentSprite() {
    return g_CurrentSprite;
}

void CSprite::SetShadowOffset(const int offset[2]) {
    g_ShadowOffset[0] = offset[0];
    g_ShadowOffset[1] = offset[1];
}

void CSprite::SetCircleRadius(float radius) {
    g_CircleRadius = radius;
}

float CSprite::GetCircleRadius() {
    return g_CircleRadius;
}

void CSprite::Update() {
    g_CurrentSprite = this;
    // A lifetime of 0 means no limit. With lifetime 3 the sprite runs on ages 1 to 3, and on the
    // fourth call age 4 exceeds 3, so it is killed before its behaviours or movement run.
    if (m_Lifetime != 0) {
        ++m_Age;
        if (m_Age > m_Lifetime) {
            Kill();
            g_CurrentSprite = nullptr;
            return;
        }
    }
    if (m_AI) {
        m_AI->Update(this, 0);
        // The sprite's members must not be touched after it has been deleted.
        if (g_CurrentSprite != this)
            return; // a behaviour deleted its own sprite
    }
    if (!(m_Flags & kSpriteFrozen)) {
        // Acceleration is added, then friction scales the velocity, then the position moves. For
        // example, velocity 10, acceleration 0 and friction 0.95 move it by 9.5. The pixel place
        // is rounded from the float place.
        m_Velocity.x += m_Acceleration.x;
        m_Velocity.y += m_Acceleration.y;
        m_Velocity.x *= m_Friction;
        m_Velocity.y *= m_Friction;
        m_Position.x += m_Velocity.x;
        m_Position.y += m_Velocity.y;
        m_X = RoundNearest(m_Position.x);
        m_Y = RoundNearest(m_Position.y);
    }
    g_CurrentSprite = nullptr;
}

void CSprite::Draw(CFrameInterface* target) {
    if (!IsVisible())
        return;
    if (CFrame* frame = GetCurrentFrame()) {
        // Only an opaque white tint takes the plain blit; any other tint goes through the
        // replaceable tinted blit.
        bool plain = m_Tint.m_Alpha == 255 && m_Tint.m_Red == 255 && m_Tint.m_Green == 255 && m_Tint.m_Blue == 255;
        if (plain)
            target->BlitAt(frame, m_X, m_Y, m_BlitType);
        else
            g_TintedBlit(target, frame, m_X, m_Y, m_Tint, m_BlitType);
    }
    if (m_AI) {
        CSpriteDrawContext context{this, CIntPoint{m_X, m_Y}, target};
        m_AI->Draw(context);
    }
}

void CSprite::DrawShadow(CFrameInterface* target) {
    // A sprite flagged with no shadow still lets its behaviours skip theirs too, since nothing is
    // drawn at all.
    if (!IsVisible() || (m_Flags & kSpriteNoShadow))
        return;
    if (CFrame* frame = GetCurrentFrame())
        target->BlitAt(frame, m_X + g_ShadowOffset[0], m_Y + g_ShadowOffset[1], GetBlitAsShadow());
    if (m_AI)
        m_AI->DrawShadow(this, target);
}

void CSprite::DrawOverlay(CFrameInterface* target) {
    if (m_AI)
        m_AI->DrawOverlay(this, target);
}

CFrame* CSprite::GetVisibleFrame() const {
    return IsVisible() ? GetCurrentFrame() : nullptr;
}

CFrame* CSprite::GetCurrentFrame() const {
    return FrameOfSequence(m_Sequence, m_FrameIndex);
}

CFrame* CSprite::GetLayerFrame(int) const {
    return GetCurrentFrame();
}

void CSprite::GetMovementSegment(CMovementSegment& segment) const {
    // The base GetPreviousPosition returns the current place, so a sprite that keeps no previous
    // place gives a zero-length segment.
    segment.SetFromPoints(GetPreviousPosition(), m_Position);
    segment.SetResponse(m_Velocity, 1.0f, 0.1f, 0.0f, 0.1f);
}

void CSprite::SetVelocityFromContact(const CSpriteContact& contact) {
    m_Velocity = contact.m_Velocity;
}

bool CSprite::IgnoresContactWith(CSprite* other, const CMovementSegment& segment) {
    // A sprite that is not collidable ignores every contact. Otherwise its behaviour chain
    // decides, and a sprite without behaviours ignores none.
    if (!(m_Flags & kSpriteCollidable))
        return true;
    return m_AI ? m_AI->IgnoresContact(this, other, segment) : false;
}

void CSprite::GetBounds(CIntRect& out) const {
    if (CFrame* frame = GetCurrentFrame())
        frame->GetBounds(out);
    else
        out = CIntRect();
}

bool CSprite::HasFlags(int, uint32_t bits) const {
    // The layer is ignored, and every bit asked for must be set: visible alone fails HasFlags(0,
    // kSpriteVisible | kSpriteCollidable).
    return (m_Flags & bits) == bits;
}

void CSprite::SetVisible(bool visible) {
    // These go through the counted flags, so the change counter rises only when the flag really
    // flips.
    m_Flags = visible ? (m_Flags | kSpriteVisible) : (m_Flags & ~uint32_t(kSpriteVisible));
}

void CSprite::SetNoShadow(bool noShadow) {
    m_Flags = noShadow ? (m_Flags | kSpriteNoShadow) : (m_Flags & ~uint32_t(kSpriteNoShadow));
}

const CPolygon2D* CSprite::GetCollisionPolygon() {
    return m_AI ? m_AI->GetCollisionPolygon(this) : nullptr;
}

CSpriteShapeKey CSprite::GetCollisionShapeKey() {
    CSpriteShapeKey key;
    key.m_AI = m_AI;
    // Without behaviours the sprite has no polygon, so the key is known. Otherwise it is known
    // only when the behaviour can name its polygon.
    key.m_Known = m_AI == nullptr || m_AI->GetCollisionPolygonKey(this, key.m_Polygon);
    return key;
}

void CSprite::SetPosition(float x, float y) {
    // The float place and the pixel place are set together; both are counted.
    m_Position = CFPoint(x, y);
    m_X = RoundNearest(x);
    m_Y = RoundNearest(y);
}

void CSprite::AddAI(CSpriteAI* ai) {
    NoteSpriteStateChange();
    // The new behaviour goes to the end of the chain. OnAttach runs once it is linked.
    CSpriteAI** link = &m_AI;
    while (*link)
        link = &(*link)->m_Next;
    *link = ai;
    ai->OnAttach(this);
}

CSpriteAI* CSprite::FindAI(const CClassInfo* classInfo) const {
    for (CSpriteAI* ai = m_AI; ai; ai = ai->m_Next)
        if (ai->IsKindOf(classInfo))
            return ai;
    return nullptr;
}

CSpriteAI* CSprite::RemoveAI(const CClassInfo* classInfo) {
    // The change is counted even when no behaviour of the class is found.
    NoteSpriteStateChange();
    for (CSpriteAI** link = &m_AI; *link; link = &(*link)->m_Next) {
        CSpriteAI* ai = *link;
        if (ai->IsKindOf(classInfo)) {
            *link = ai->m_Next;
            ai->m_Next = nullptr;
            return ai;
        }
    }
    return nullptr;
}

void CSprite::SetAlpha(float alpha) {
    // Alpha 0.5 gives 127.5, which rounds to 128.
    m_Tint.SetRGBA(m_Tint.m_Red, m_Tint.m_Green, m_Tint.m_Blue, static_cast<uint8_t>(RoundNearest(alpha * 255.0f)));
}

void CSprite::SetAccelerationFromAngle(float angle, float amount) {
    m_Acceleration = CFPoint(amount * FastCos(angle), amount * FastSin(angle));
}

void CSprite::SetDirection(float angle) {
    // The speed is kept and only the direction changes: a velocity of (3, 4) becomes speed 5 along
    // the angle.
    float speed = std::sqrt(m_Velocity.x * m_Velocity.x + m_Velocity.y * m_Velocity.y);
    CFPoint velocity(speed, 0.0f);
    velocity.Rotate(angle);
    m_Velocity = velocity;
}

void CSprite::AddToList(CSpriteList* list, int lifetime) {
    // A lifetime of 0 lets the sprite live until something else kills it.
    m_Lifetime = lifetime;
    list->Append(this);
}

bool CSprite::ContainsPoint(int x, int y) const {
    if (!IsVisible())
        return false;
    for (int layer = 0; layer < GetLayerCount(); ++layer) {
        CFrame* frame = GetLayerFrame(layer);
        if (!frame || !HasFlags(layer, kSpriteCollidable))
            continue;
        CIntPoint offset = GetLayerOffset(layer);
        // The point is moved into frame coordinates by taking off the sprite's pixel place and the
        // layer's offset.
        if (frame->IsOpaqueAt(x - m_X - offset.x, y - m_Y - offset.y))
            return true;
    }
    return false;
}

bool CSprite::LayerRectsIntersect(const CIntRect& rect) const {
    if (!IsVisible())
        return false;
    for (int layer = 0; layer < GetLayerCount(); ++layer) {
        CFrame* frame = GetLayerFrame(layer);
        if (!frame || !HasFlags(layer, kSpriteCollidable))
            continue;
        CIntRect bounds;
        // Only layer bounding boxes are compared here; no pixel is tested.
        frame->GetBounds(bounds);
        CIntPoint offset = GetLayerOffset(layer);
        bounds.Offset(m_X + offset.x, m_Y + offset.y);
        CIntRect overlap;
        if (overlap.Intersect(bounds, rect))
            return true;
    }
    return false;
}

bool CSprite::CircleOverlapsBox(const CSprite* other) const {
    if (!IsSolid() || !other->IsSolid())
        return false;
    // The circle's bounding square is tested against a fixed 32x18 box around the other's float
    // place, so box corners count. For example, with r 8 and the other at (100, 50), the box spans
    // x 84 to 116; a sprite at x 120 has x - r = 112, so it overlaps.
    float r = g_CircleRadius;
    float x = m_Position.x;
    float y = m_Position.y;
    float left = other->m_Position.x - 16.0f;
    float right = other->m_Position.x + 16.0f;
    float top = other->m_Position.y - 9.0f;
    float bottom = other->m_Position.y + 9.0f;
    return left <= x + r && right >= x - r && top <= y + r && bottom >= y - r;
}

bool CSprite::Overlaps(const CSprite* other) const {
    if (!IsSolid() || !other->IsSolid())
        return false;
    for (int layer = 0; layer < other->GetLayerCount(); ++layer) {
        CFrame* frame = other->GetLayerFrame(layer);
        if (!frame || !other->HasFlags(layer, kSpriteCollidable))
            continue;
        CIntPoint offset = other->GetLayerOffset(layer);
        if (OverlapsFrameAt(frame, other->m_X + offset.x, other->m_Y + offset.y))
            return true;
    }
    return false;
}

bool CSprite::OverlapsFrameAt(CFrame* frame, int x, int y) const {
    if (!IsSolid())
        return false;
    CIntRect other;
    frame->GetBounds(other);
    other.Offset(x, y);
    for (int layer = 0; layer < GetLayerCount(); ++layer) {
        CFrame* own = GetLayerFrame(layer);
        if (!own || !HasFlags(layer, kSpriteCollidable))
            continue;
        CIntRect mine;
        own->GetBounds(mine);
        CIntPoint offset = GetLayerOffset(layer);
        mine.Offset(m_X + offset.x, m_Y + offset.y);
        CIntRect overlap;
        if (!overlap.Intersect(mine, other))
            continue;
        CIntRect regionA = overlap;
        // The overlap is moved into each frame's own coordinates. For example, mine at
        // (10,10)-(30,30), other at (20,20)-(40,40) and overlap (20,20)-(30,30) give regionA
        // (10,10)-(20,20) and regionB (0,0)-(10,10).
        regionA.Offset(-mine.left, -mine.top);
        CIntRect regionB = overlap;
        regionB.Offset(-other.left, -other.top);
        if (FramesOverlap(own, regionA, frame, regionB))
            return true;
    }
    return false;
}

float CSprite::GetDistanceSquared(const CSprite& other) const {
    float dx = m_Position.x - other.m_Position.x;
    float dy = m_Position.y - other.m_Position.y;
    // The squared distance avoids a square root; compare it with a squared radius.
    return dx * dx + dy * dy;
}

bool FramesOverlap(CFrame* frameA, const CIntRect& regionA, CFrame* frameB, const CIntRect& regionB) {
    CIntRect a = regionA;
    CIntRect b = regionB;
    bool scratchUsed = false;
    if (frameA->IsCompressed()) {
        if (!DrawIntoScratch(GetScratchFrame(0), frameA, a))
            return false;
        frameA = &GetScratchFrame(0);
        // The decoded region now starts at the scratch's origin.
        a.Set(0, 0, regionA.Width(), regionA.Height());
        scratchUsed = true;
    }
    if (frameB->IsCompressed()) {
        if (!DrawIntoScratch(GetScratchFrame(1), frameB, b))
            return false;
        frameB = &GetScratchFrame(1);
        b.Set(0, 0, regionB.Width(), regionB.Height());
        scratchUsed = true;
    }
    // When neither frame was decoded, both must be 32-bit, or the pair counts as not overlapping.
    if (!scratchUsed && (frameA->GetBitDepth() != 32 || frameB->GetBitDepth() != 32))
        return false;
    if (!frameA->m_Pixels || !frameB->m_Pixels)
        return false;
    // The loop walks region A's size, so region B must be at least as large.
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (PixelIsSolid(frameA, a.left + x, a.top + y) && PixelIsSolid(frameB, b.left + x, b.top + y))
                return true;
    return false;
}
