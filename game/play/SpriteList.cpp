// The sprite list's passes: update with deferred deletion, drawing, overlap, polygon and swept collision.
#include "game/play/SpriteList.h"

#include "engine/frames/Frame.h"
#include "engine/object/PerformanceMonitor.h"
#include "game/play/LayeredSprite.h"
#include "game/play/SpriteBoxGrid.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <vector>

namespace {

constexpr float kNoPosition = -9999.0f;

CPerformanceMonitor& GetSweepMonitor() {
    static CPerformanceMonitor monitor("PolygonCheckCollide");
    return monitor;
}

CPerformanceMonitor& GetMoveMonitor() {
    static CPerformanceMonitor monitor("AutoCollidePolygons");
    return monitor;
}

bool IsNoPosition(const CFPoint& p) {
    return p.x == kNoPosition && p.y == kNoPosition;
}

// The box around the frames that CSprite::Overlaps tests pixel by pixel (the collidable layers at the sprite's
// integer position), with the position it was taken at; empty for a sprite that is not solid.
struct CCollisionBox {
    CIntRect m_Box;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    bool m_Any = false;
};

CCollisionBox GetCollisionBox(const CSprite* sprite) {
    CCollisionBox box;
    box.m_X = sprite->m_X;
    box.m_Y = sprite->m_Y;
    if (!sprite->IsSolid())
        return box;
    auto add = [&](CFrame* frame, const CIntPoint& offset) {
        CIntRect bounds;
        frame->GetBounds(bounds);
        bounds.Offset(sprite->m_X + offset.x, sprite->m_Y + offset.y);
        if (!box.m_Any)
            box.m_Box = bounds;
        else
            box.m_Box.Set(std::min(box.m_Box.left, bounds.left), std::min(box.m_Box.top, bounds.top),
                          std::max(box.m_Box.right, bounds.right), std::max(box.m_Box.bottom, bounds.bottom));
        box.m_Any = true;
    };
    // Most sprites are layered sprites: their layers are read as CLayeredSprite's GetLayerFrame, HasFlags and
    // GetLayerOffset read them, in the same order (the frame first), without a virtual call for each.
    if (typeid(*sprite) == typeid(CLayeredSprite)) {
        for (const CSpriteLayer* layer : static_cast<const CLayeredSprite*>(sprite)->m_Layers) {
            CFrame* frame = layer->GetFrame();
            if (!frame || (layer->m_Flags & kSpriteCollidable) != kSpriteCollidable)
                continue;
            add(frame, CIntPoint{layer->m_OffsetX, layer->m_OffsetY});
        }
        return box;
    }
    for (int layer = 0; layer < sprite->GetLayerCount(); ++layer) {
        CFrame* frame = sprite->GetLayerFrame(layer);
        if (!frame || !sprite->HasFlags(layer, kSpriteCollidable))
            continue;
        add(frame, sprite->GetLayerOffset(layer));
    }
    return box;
}

bool BoxesMeet(const CCollisionBox& a, const CCollisionBox& b) {
    return a.m_Any && b.m_Any && CSpriteBoxGrid::BoxesMeet(a.m_Box, b.m_Box);
}

// What a pass over the sprites reads first lies in objects of their own (the sprite, its behaviour, its list of
// layers and each layer), rarely in the cache when a level holds thousands of sprites. The passes ask for them a few
// sprites ahead, one link of the chain at a time, so that each is on its way by the time the next link reads the
// pointer to it. Only hints: nothing is written and no sprite is asked anything.
void PrefetchSpriteObject(const CSprite* sprite) {
    const char* bytes = reinterpret_cast<const char*>(sprite);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + 128);
}

void PrefetchSpriteParts(const CSprite* sprite) {
    if (sprite->m_AI != nullptr)
        __builtin_prefetch(sprite->m_AI);
    if (typeid(*sprite) == typeid(CLayeredSprite))
        if (const auto& layers = static_cast<const CLayeredSprite*>(sprite)->m_Layers; !layers.empty())
            __builtin_prefetch(layers.data());
}

void PrefetchSpriteLayers(const CSprite* sprite) {
    if (typeid(*sprite) == typeid(CLayeredSprite))
        for (const CSpriteLayer* layer : static_cast<const CLayeredSprite*>(sprite)->m_Layers)
            __builtin_prefetch(layer);
}

// Before a pass visits sprite i: the hints for the sprites ahead of it. The list may change during a pass (sprites
// appended, holes left), so what lies ahead is read afresh for every sprite.
void PrefetchSpritesAhead(const CDynamicArray<CSprite*>& sprites, size_t i) {
    const size_t count = sprites.GetCount();
    if (const CSprite* ahead = i + 8 < count ? sprites[i + 8] : nullptr)
        PrefetchSpriteObject(ahead);
    if (const CSprite* ahead = i + 4 < count ? sprites[i + 4] : nullptr)
        PrefetchSpriteParts(ahead);
    if (const CSprite* ahead = i + 2 < count ? sprites[i + 2] : nullptr)
        PrefetchSpriteLayers(ahead);
}

} // namespace

// Marks a list as being walked: sprites deleted meanwhile leave holes that are closed when the last pass ends.
class CSpriteListPass {
public:
    explicit CSpriteListPass(CSpriteList* list) : m_List(list) { ++m_List->m_PassDepth; }
    ~CSpriteListPass() {
        if (--m_List->m_PassDepth == 0 && m_List->m_HasHoles)
            m_List->Compact();
    }
    CSpriteListPass(const CSpriteListPass&) = delete;
    CSpriteListPass& operator=(const CSpriteListPass&) = delete;

private:
    CSpriteList* m_List;
};

void ApplyCollisionResponse(CFPoint& v, const CFPoint& n, float restitution, float threshold, float friction,
                            float minimum) {
    float d = v.x * n.x + v.y * n.y;
    if (!(d < 0.0f))
        return;
    CFPoint vn(d * n.x, d * n.y);
    CFPoint vt(v.x - vn.x, v.y - vn.y);
    vt.x *= 1.0f - friction;
    vt.y *= 1.0f - friction;
    if (std::sqrt(vt.x * vt.x + vt.y * vt.y) < minimum)
        vt = CFPoint();
    CFPoint r(vn.x * restitution, vn.y * restitution);
    if (std::sqrt(r.x * r.x + r.y * r.y) > threshold)
        v = CFPoint(vt.x - r.x, vt.y - r.y);
    else
        v = vt;
}

CSpriteList::~CSpriteList() {
    if (m_Owns)
        DeleteAllAndFree();
    else
        m_Sprites.FreeStorage();
}

void CSpriteList::Append(CSprite* sprite) {
    if (m_Owns)
        sprite->m_OwnerList = this;
    m_Sprites.Append(sprite);
}

void CSpriteList::InsertAtFront(CSprite* sprite) {
    ++m_Rearrangements;
    if (m_Owns)
        sprite->m_OwnerList = this;
    m_Sprites.InsertAt(0, sprite);
}

CSprite* CSpriteList::GetFirst() const {
    for (CSprite* sprite : m_Sprites)
        if (sprite)
            return sprite;
    return nullptr;
}

int CSpriteList::IndexOf(const CSprite* sprite) const {
    if (!sprite)
        return -1;
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i)
        if (m_Sprites[i] == sprite)
            return static_cast<int>(i);
    return -1;
}

bool CSpriteList::Replace(CSprite* oldSprite, CSprite* newSprite) {
    int index = IndexOf(oldSprite);
    if (index < 0)
        return false;
    oldSprite->m_OwnerList = nullptr;
    ++m_Rearrangements;
    m_Sprites[static_cast<size_t>(index)] = newSprite;
    if (m_Owns)
        newSprite->m_OwnerList = this;
    return true;
}

bool CSpriteList::Detach(CSprite* sprite) {
    int index = IndexOf(sprite);
    if (index < 0)
        return false;
    sprite->m_OwnerList = nullptr;
    if (m_PassDepth > 0) {
        m_Sprites[static_cast<size_t>(index)] = nullptr;
        m_HasHoles = true;
    } else {
        m_Sprites.RemoveAt(static_cast<size_t>(index));
        ++m_Rearrangements;
    }
    return true;
}

void CSpriteList::ForgetSprite(CSprite* sprite) {
    int index = IndexOf(sprite);
    if (index < 0)
        return;
    if (m_PassDepth > 0) {
        m_Sprites[static_cast<size_t>(index)] = nullptr;
        m_HasHoles = true;
    } else {
        m_Sprites.RemoveAt(static_cast<size_t>(index));
        ++m_Rearrangements;
    }
}

void CSpriteList::Compact() {
    ++m_Rearrangements;
    size_t kept = 0;
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i)
        if (m_Sprites[i])
            m_Sprites[kept++] = m_Sprites[i];
    while (m_Sprites.GetCount() > kept)
        m_Sprites.RemoveAt(m_Sprites.GetCount() - 1);
    m_HasHoles = false;
}

void CSpriteList::DeleteAll() {
    CSpriteListPass pass(this);
    for (size_t i = m_Sprites.GetCount(); i-- > 0;) {
        if (i >= m_Sprites.GetCount())
            continue;
        CSprite* sprite = m_Sprites[i];
        if (!sprite)
            continue;
        m_Sprites[i] = nullptr;
        m_HasHoles = true;
        sprite->m_OwnerList = nullptr;
        delete sprite;
    }
}

void CSpriteList::DeleteAllAndFree() {
    DeleteAll();
    m_Sprites.FreeStorage();
}

void CSpriteList::UpdateAll() {
    CSpriteListPass pass(this);
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i) {
        PrefetchSpritesAhead(m_Sprites, i);
        CSprite* sprite = m_Sprites[i];
        if (!sprite)
            continue;
        sprite->Update();
        if (m_Sprites[i] == sprite)
            continue;
        // The update added sprites before this one: go on after its new place. A deleted sprite left a hole,
        // and its address is never looked for.
        if (i + 1 < m_Sprites.GetCount() && m_Sprites[i + 1] == sprite) {
            ++i;
        } else if (m_Sprites[i] != nullptr || i >= m_Sprites.GetCount()) {
            int index = IndexOf(sprite);
            if (index >= 0)
                i = static_cast<size_t>(index);
        }
    }
    for (size_t i = m_Sprites.GetCount(); i-- > 0;) {
        if (i >= m_Sprites.GetCount())
            continue;
        CSprite* sprite = m_Sprites[i];
        if (!sprite || !sprite->IsDead())
            continue;
        m_Sprites[i] = nullptr;
        m_HasHoles = true;
        sprite->m_OwnerList = nullptr;
        delete sprite;
    }
}

void CSpriteList::DrawAll(CFrameInterface* target) {
    CSpriteListPass pass(this);
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i) {
        PrefetchSpritesAhead(m_Sprites, i);
        if (CSprite* sprite = m_Sprites[i])
            sprite->Draw(target);
    }
}

void CSpriteList::DrawShadows(CFrameInterface* target) {
    CSpriteListPass pass(this);
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i)
        if (CSprite* sprite = m_Sprites[i])
            sprite->DrawShadow(target);
}

void CSpriteList::DrawOverlays(CFrameInterface* target) {
    CSpriteListPass pass(this);
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i)
        if (CSprite* sprite = m_Sprites[i])
            sprite->DrawOverlay(target);
}

namespace {

// The boxes of the other list's sprites in an overlap pass, kept by the places the sprites had when the pass began
// (sprites appended meanwhile are tried without a box). A box taken at a visit is kept until its sprite is met at
// another place; the grid holds the box the next visit would test with, and is brought up to date after every
// handler (the only thing that may change the sprites while the pass runs), so that the pairs it leaves out are
// exactly those whose box test would fail.
class COverlapBoxes {
public:
    COverlapBoxes(const CDynamicArray<CSprite*>& sprites, const uint64_t& rearrangements)
        : m_Sprites(sprites), m_Rearrangements(rearrangements), m_Count(sprites.GetCount()), m_Next(m_Count),
          m_Kept(m_Count), m_Places(m_Count) {
        std::vector<CIntRect> boxes(m_Count);
        std::vector<bool> present(m_Count, false);
        for (size_t j = 0; j < m_Count; ++j) {
            PrefetchSpritesAhead(m_Sprites, j);
            if (CSprite* b = m_Sprites[j]) {
                m_Next[j] = GetCollisionBox(b);
                boxes[j] = m_Next[j].m_Box;
                present[j] = m_Next[j].m_Any;
                MarkStale(j);
            }
        }
        m_Grid.Build(boxes, present);
        NoteLook();
    }

    size_t GetCount() const { return m_Count; }
    const CCollisionBox& GetNext(size_t j) const { return m_Next[j]; }
    void Find(const CCollisionBox& own, size_t from, std::vector<uint32_t>& out) {
        out.clear();
        if (own.m_Any)
            m_Grid.Find(own.m_Box, static_cast<uint32_t>(from), static_cast<uint32_t>(m_Count), out);
    }

    // The sprite visited every place in [from, to): each keeps the box the visit tested with.
    void Visited(size_t from, size_t to, const CSprite* a) {
        to = std::min(to, m_Count);
        size_t kept = 0;
        for (size_t k = 0; k < m_StaleList.size(); ++k) {
            const size_t j = m_StaleList[k];
            const CSprite* b = j < m_Sprites.GetCount() ? m_Sprites[j] : nullptr;
            if (j >= from && j < to && b && b != a) {
                m_Kept[j] = m_Next[j];
                m_Places[j] = {m_Next[j].m_X, m_Next[j].m_Y, true, false};
            } else {
                m_StaleList[kept++] = static_cast<uint32_t>(j);
            }
        }
        m_StaleList.resize(kept);
    }

    // After a handler: the box each place's next visit would test with, the kept one while its sprite stays where it
    // was, a new one otherwise. Most sprites stay where they were: for them this is a look at their place alone.
    // When no sprite's place changed and the list kept its order since the last look, only the stale places can
    // need a new box, and only they are looked at.
    void Retake() {
        const size_t count = std::min(m_Count, m_Sprites.GetCount());
        CSprite* const* sprites = m_Sprites.begin();
        if (m_PlaceChangesSeen == g_SpritePlaceChanges && m_RearrangementsSeen == m_Rearrangements) {
            // Stale places stay stale here, so the list does not grow while it is walked.
            for (size_t k = 0; k < m_StaleList.size(); ++k)
                if (const size_t j = m_StaleList[k]; j < count && sprites[j] != nullptr)
                    Retake(j, sprites[j]);
            NoteLook();
            return;
        }
        for (size_t j = 0; j < count; ++j)
            if (const CSprite* b = sprites[j])
                Retake(j, b);
        NoteLook();
    }

private:
    void NoteLook() {
        m_PlaceChangesSeen = g_SpritePlaceChanges;
        m_RearrangementsSeen = m_Rearrangements;
    }

    void Retake(size_t j, const CSprite* b) {
        CPlace& place = m_Places[j];
        const bool stays = place.m_Taken && place.m_X == b->m_X && place.m_Y == b->m_Y;
        if (stays && !place.m_Stale)
            return;
        CCollisionBox next;
        if (stays) {
            next = m_Kept[j];
        } else {
            next = GetCollisionBox(b);
            MarkStale(j);
        }
        CCollisionBox& was = m_Next[j];
        if (next.m_Any != was.m_Any || next.m_Box.left != was.m_Box.left || next.m_Box.top != was.m_Box.top ||
            next.m_Box.right != was.m_Box.right || next.m_Box.bottom != was.m_Box.bottom)
            m_Grid.Change(static_cast<uint32_t>(j), next.m_Box, next.m_Any);
        was = next;
    }

    void MarkStale(size_t j) {
        if (!m_Places[j].m_Stale) {
            m_Places[j].m_Stale = true;
            m_StaleList.push_back(static_cast<uint32_t>(j));
        }
    }

    // Where the kept box was taken, whether there is one, and whether a visit would change it.
    struct CPlace {
        int32_t m_X = 0;
        int32_t m_Y = 0;
        bool m_Taken = false;
        bool m_Stale = false;
    };

    const CDynamicArray<CSprite*>& m_Sprites;
    const uint64_t& m_Rearrangements;
    uint64_t m_PlaceChangesSeen = 0;
    uint64_t m_RearrangementsSeen = 0;
    size_t m_Count;
    // The box the next visit of each place tests with (the kept one unless the place is stale), and the box kept
    // from the last visit.
    std::vector<CCollisionBox> m_Next;
    std::vector<CCollisionBox> m_Kept;
    std::vector<CPlace> m_Places;
    std::vector<uint32_t> m_StaleList;
    CSpriteBoxGrid m_Grid;
};

} // namespace

bool CSpriteList::CollideWith(SpritePairHandler handler, int data, CSpriteList* other, SpritePairHandler handler2,
                              int data2) {
    CSpriteListPass pass(this);
    CSpriteListPass otherPass(other);
    if (m_Sprites.GetCount() == 0 || other->m_Sprites.GetCount() == 0)
        return false;
    bool any = false;
    // Pairs whose boxes do not meet cannot overlap: each sprite of this list asks the grid for the sprites of the
    // other whose boxes may meet its own, in the order of the list, so that far pairs cost nothing at all.
    COverlapBoxes boxes(other->m_Sprites, other->m_Rearrangements);
    std::vector<uint32_t> near;
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i) {
        PrefetchSpritesAhead(m_Sprites, i);
        CSprite* a = m_Sprites[i];
        if (!a || !a->IsVisible())
            continue;
        // Only a handler can delete the sprite: it is watched from the first handler on, which spares the watch
        // for the many sprites that meet nothing.
        std::optional<CSpritePointer> watch;
        auto alive = [&] { return !watch || watch->Get() != nullptr; };
        CCollisionBox own = GetCollisionBox(a);
        if (!own.m_Any)
            continue;
        const size_t start = other == this ? i + 1 : 0;
        size_t from = start;
        size_t unrecorded = start;
        // Whether the pair meets; when it does and a handler ran, the search goes on after it with the boxes
        // taken again.
        auto meets = [&](size_t j, CSprite* b) {
            if (!a->Overlaps(b))
                return false;
            any = true;
            if (!handler && !handler2)
                return false;
            boxes.Visited(unrecorded, j + 1, a);
            if (!watch)
                watch.emplace(a);
            CSpritePointer bAlive(b);
            if (handler)
                handler(a, b, data);
            if (handler2 && alive() && bAlive)
                handler2(b, a, data2);
            boxes.Retake();
            if (alive() && (own.m_X != a->m_X || own.m_Y != a->m_Y))
                own = GetCollisionBox(a);
            unrecorded = from = j + 1;
            return true;
        };
        while (alive() && from < other->m_Sprites.GetCount()) {
            bool called = false;
            if (from < boxes.GetCount()) {
                boxes.Find(own, from, near);
                for (uint32_t j : near) {
                    CSprite* b = other->m_Sprites[j];
                    if (!b || a == b || !BoxesMeet(own, boxes.GetNext(j)))
                        continue;
                    if ((called = meets(j, b)))
                        break;
                }
                if (called)
                    continue;
                from = boxes.GetCount();
            }
            for (size_t j = from; j < other->m_Sprites.GetCount(); ++j) {
                CSprite* b = other->m_Sprites[j];
                if (!b || a == b)
                    continue;
                if ((called = meets(j, b)))
                    break;
            }
            if (!called)
                from = other->m_Sprites.GetCount();
        }
        if (alive())
            boxes.Visited(unrecorded, other->m_Sprites.GetCount(), a);
    }
    return any;
}

bool CSpriteList::CollideGrouped(SpriteGroupHandler handler, int data, CSpriteList* other) {
    CSpriteListPass pass(this);
    CSpriteListPass otherPass(other);
    bool any = false;
    CSpriteList group;
    group.m_Owns = false;
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i) {
        CSprite* a = m_Sprites[i];
        if (!a || !a->IsVisible())
            continue;
        group.m_Sprites.RemoveAll();
        for (size_t j = other == this ? i + 1 : 0; j < other->m_Sprites.GetCount(); ++j) {
            CSprite* b = other->m_Sprites[j];
            if (b && a != b && a->Overlaps(b))
                group.AppendUnowned(b);
        }
        if (group.GetCount() > 0) {
            any = true;
            if (handler)
                handler(a, &group, data);
        }
    }
    return any;
}

void CSpriteList::CollidePolygonsWith(SpritePairHandler handler, CSprite* sprite) {
    CSpriteListPass pass(this);
    CSpritePointer alive(sprite);
    // The sprite's polygon is asked for once, and again after every handler: asking changes nothing, and only a
    // handler may change what the answer would be.
    const CPolygon2D* theirs = nullptr;
    bool theirsTaken = false;
    for (size_t i = 0; alive && i < m_Sprites.GetCount(); ++i) {
        PrefetchSpritesAhead(m_Sprites, i);
        CSprite* q = m_Sprites[i];
        if (!q || !q->IsVisible() || q->IsDead() || q == sprite)
            continue;
        const CPolygon2D* own = q->GetCollisionPolygon();
        if (!theirsTaken) {
            theirs = sprite->GetCollisionPolygon();
            theirsTaken = true;
        }
        if (own && theirs && own->Intersect(q->m_Position, theirs, sprite->m_Position) && handler) {
            handler(q, sprite, 0);
            theirsTaken = false;
        }
    }
}

void CSpriteList::CollidePolygonsWithList(SpritePairHandler handler, CSpriteList* other) {
    CSpriteListPass pass(other);
    for (size_t i = 0; i < other->m_Sprites.GetCount(); ++i) {
        CSprite* sprite = other->m_Sprites[i];
        if (sprite && sprite->IsVisible() && !sprite->IsDead())
            CollidePolygonsWith(handler, sprite);
    }
}

void CSpriteList::SweepEachAgainst(SpriteContactHandler handler, CSpriteList* movers) {
    CSpriteListPass pass(this);
    CSpriteListPass moversPass(movers);
    const bool outer = !m_UseObstacleBoxes;
    m_UseObstacleBoxes = true;
    // The boxes kept from an earlier pass are brought up to date like those of this one: only the obstacles that
    // changed since (moved, turned, restyled, shown or hidden) are measured again.
    m_ObstacleBoxesTaken = false;
    for (size_t i = 0; i < movers->m_Sprites.GetCount(); ++i) {
        PrefetchSpritesAhead(movers->m_Sprites, i);
        CSprite* mover = movers->m_Sprites[i];
        if (!mover || !mover->IsVisible() || mover->IsDead())
            continue;
        CSpriteContact contact;
        MoveSprite(handler, mover, &contact);
    }
    if (outer)
        m_UseObstacleBoxes = false;
    m_ObstacleBoxesTaken = false;
}

namespace {

// Places too far out to trust the float arithmetic with are never passed over.
bool IsNearPlace(const CFPoint& point) {
    return std::fabs(point.x) < 1e6f && std::fabs(point.y) < 1e6f;
}

// Room for the rounding of the polygon test around the boxes of the swept pass.
constexpr float kMargin = 4.0f;

int32_t FloorToInt(float value) {
    return static_cast<int32_t>(std::clamp<double>(std::floor(value), INT32_MIN, INT32_MAX));
}

int32_t CeilToInt(float value) {
    return static_cast<int32_t>(std::clamp<double>(std::ceil(value), INT32_MIN, INT32_MAX));
}

// Whole-pixel boxes around a kept box and a way, with the margin on their far sides: where ObstacleMayMeet lets a
// pair through, these share a point.
CIntRect OuterBox(const float left, const float top, const float right, const float bottom) {
    CIntRect box;
    box.Set(FloorToInt(left), FloorToInt(top), CeilToInt(right + kMargin), CeilToInt(bottom + kMargin));
    return box;
}

} // namespace

CSpriteList::CObstacleBox CSpriteList::MeasureObstacleBox(CSprite* o, CObstacleInputs& inputs) {
    CObstacleBox box;
    box.m_Sprite = o;
    inputs = CObstacleInputs();
    if (!o)
        return box;
    // Taken before the polygon is asked for, which may change the flags (a kind that is never met clears its
    // collidable flag there): a box is kept only while the sprite stands as it was before its measure.
    inputs.m_Flags = o->m_Flags;
    inputs.m_Position = o->m_Position;
    inputs.m_Previous = o->GetPreviousPosition();
    inputs.m_Shape = o->GetCollisionShapeKey();
    // Only the obstacles a sweep would look at are asked for their polygons.
    if (!o->IsVisible() || o->IsDead() || !(o->m_Flags & kSpriteCollidable))
        return box;
    const CPolygon2D* polygon = o->GetCollisionPolygon();
    const CFPoint previous = o->GetPreviousPosition();
    if (!polygon || !IsNearPlace(previous) || !IsNearPlace(o->m_Position))
        return box;
    const CIntRect& bounds = polygon->GetBounds();
    box.m_Known = true;
    box.m_Left = std::fmin(previous.x, o->m_Position.x) + static_cast<float>(bounds.left);
    box.m_Right = std::fmax(previous.x, o->m_Position.x) + static_cast<float>(bounds.right);
    box.m_Top = std::fmin(previous.y, o->m_Position.y) + static_cast<float>(bounds.top);
    box.m_Bottom = std::fmax(previous.y, o->m_Position.y) + static_cast<float>(bounds.bottom);
    return box;
}

namespace {

bool SamePoint(const CFPoint& a, const CFPoint& b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

bool CSpriteList::KeepsObstacleBox(CSprite* o, const CObstacleInputs& inputs) {
    if (!o || o->m_Flags != inputs.m_Flags || !SamePoint(o->m_Position, inputs.m_Position))
        return false;
    // Neither a sprite that no sweep looks at nor one without a key for its polygon is asked for anything more.
    if (!o->IsVisible() || o->IsDead() || !(o->m_Flags & kSpriteCollidable))
        return true;
    if (!inputs.m_Shape.m_Known || !SamePoint(o->GetPreviousPosition(), inputs.m_Previous))
        return false;
    return o->GetCollisionShapeKey() == inputs.m_Shape;
}

void CSpriteList::TakeObstacleBoxes() {
    // The grid names every obstacle whose box it cannot place (turned inside out, it is named for every way).
    auto outerOf = [](const CObstacleBox& box) {
        CIntRect outer;
        if (box.m_Known)
            outer = OuterBox(box.m_Left, box.m_Top, box.m_Right, box.m_Bottom);
        else
            outer.Set(1, 0, 0, 0);
        return outer;
    };
    const size_t count = m_Sprites.GetCount();
    // Counted before the measures, which may change the sprites (a measure that does is measured again next time).
    const uint64_t changes = g_SpriteStateChanges;
    if (m_ObstacleBoxesKept && m_RearrangementsAtTake == m_Rearrangements && m_ObstacleBoxes.size() == count) {
        auto bringUpToDate = [&](size_t i) {
            CSprite* sprite = m_Sprites[i];
            if (sprite != nullptr && sprite == m_ObstacleBoxes[i].m_Sprite &&
                KeepsObstacleBox(sprite, m_ObstacleInputs[i]))
                return;
            const CObstacleBox box = MeasureObstacleBox(sprite, m_ObstacleInputs[i]);
            CObstacleBox& kept = m_ObstacleBoxes[i];
            if (box.m_Sprite == kept.m_Sprite && box.m_Known == kept.m_Known && box.m_Left == kept.m_Left &&
                box.m_Top == kept.m_Top && box.m_Right == kept.m_Right && box.m_Bottom == kept.m_Bottom)
                return;
            kept = box;
            m_ObstacleGrid.Change(static_cast<uint32_t>(i), outerOf(box), true);
        };
        // While no sprite changed, only those whose polygon has no key can have another box. Only they were
        // measured again, so only they can have come by a key.
        if (changes == m_StateChangesAtTake) {
            for (uint32_t i : m_ObstaclesWithoutKey)
                bringUpToDate(i);
            std::erase_if(m_ObstaclesWithoutKey, [&](uint32_t i) { return m_ObstacleInputs[i].m_Shape.m_Known; });
        } else {
            for (size_t i = 0; i < count; ++i) {
                PrefetchSpritesAhead(m_Sprites, i);
                bringUpToDate(i);
            }
            NoteObstaclesWithoutKey(changes);
        }
        m_ObstacleBoxesTaken = true;
        return;
    }
    m_ObstacleBoxes.resize(count);
    m_ObstacleInputs.resize(count);
    std::vector<CIntRect> outer(count);
    std::vector<bool> present(count, true);
    for (size_t i = 0; i < count; ++i) {
        PrefetchSpritesAhead(m_Sprites, i);
        m_ObstacleBoxes[i] = MeasureObstacleBox(m_Sprites[i], m_ObstacleInputs[i]);
        outer[i] = outerOf(m_ObstacleBoxes[i]);
    }
    m_ObstacleGrid.Build(outer, present);
    m_RearrangementsAtTake = m_Rearrangements;
    NoteObstaclesWithoutKey(changes);
    m_ObstacleBoxesTaken = true;
    m_ObstacleBoxesKept = true;
}

void CSpriteList::NoteObstaclesWithoutKey(uint64_t changes) {
    m_StateChangesAtTake = changes;
    m_ObstaclesWithoutKey.clear();
    for (size_t i = 0; i < m_ObstacleInputs.size(); ++i)
        if (!m_ObstacleInputs[i].m_Shape.m_Known)
            m_ObstaclesWithoutKey.push_back(static_cast<uint32_t>(i));
}

void CSpriteList::FindObstaclesNear(const CObstacleBox& way, size_t from, size_t count, std::vector<uint32_t>& out) {
    const size_t kept = std::min(count, m_ObstacleBoxes.size());
    m_ObstacleGrid.Find(OuterBox(way.m_Left, way.m_Top, way.m_Right, way.m_Bottom), static_cast<uint32_t>(from),
                        static_cast<uint32_t>(kept), out);
    // Obstacles added since the boxes were taken have none.
    for (size_t i = std::max(from, kept); i < count; ++i)
        out.push_back(static_cast<uint32_t>(i));
}

// A mover meets an obstacle only where their boxes over the step meet: beyond that, with room for the rounding of the
// polygon test, the sweep cannot find it.
bool CSpriteList::ObstacleMayMeet(size_t index, const CSprite* obstacle, const CObstacleBox& way) const {
    if (!way.m_Known || index >= m_ObstacleBoxes.size() || m_ObstacleBoxes[index].m_Sprite != obstacle ||
        !m_ObstacleBoxes[index].m_Known)
        return true;
    const CObstacleBox& box = m_ObstacleBoxes[index];
    return box.m_Left < way.m_Right + kMargin && way.m_Left < box.m_Right + kMargin &&
           box.m_Top < way.m_Bottom + kMargin && way.m_Top < box.m_Bottom + kMargin;
}

bool CSpriteList::SweepDownOnto(SpriteGroupHandler handler, int data, CSpriteList* other, float lowest) {
    CSpriteListPass pass(this);
    CSpriteListPass otherPass(other);
    bool any = false;
    CSpriteList group;
    group.m_Owns = false;
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i) {
        CSprite* mover = m_Sprites[i];
        if (!mover || mover->IsDead() || !mover->IsVisible() || mover->m_Velocity.y <= 0.0f)
            continue;
        const CFPoint start = mover->GetPreviousPosition();
        const CFPoint end = mover->m_Position;
        if (end.y <= start.y)
            continue;
        CSprite* met = other->FindFirstMetOnTheWay(mover, start, end, lowest);
        if (!met)
            continue;
        any = true;
        group.m_Sprites.RemoveAll();
        group.AppendUnowned(met);
        if (handler)
            handler(mover, &group, data);
    }
    return any;
}

CSprite* CSpriteList::FindFirstMetOnTheWay(CSprite* mover, const CFPoint& start, const CFPoint& end, float lowest) {
    // Only sprites whose box the mover's path comes near are tried.
    CIntRect own;
    mover->GetBounds(own);
    CDynamicArray<CSprite*> near;
    for (size_t i = 0; i < m_Sprites.GetCount(); ++i) {
        CSprite* sprite = m_Sprites[i];
        if (!sprite || sprite == mover || sprite->IsDead() || !sprite->IsVisible())
            continue;
        CIntRect box;
        sprite->GetBounds(box);
        const float left = static_cast<float>(box.left + sprite->m_X - own.right);
        const float right = static_cast<float>(box.right + sprite->m_X - own.left);
        const float top = static_cast<float>(box.top + sprite->m_Y - own.bottom);
        const float bottom = static_cast<float>(box.bottom + sprite->m_Y - own.top);
        if (std::fmax(start.x, end.x) < left || std::fmin(start.x, end.x) > right || end.y < top || start.y > bottom)
            continue;
        near.Append(sprite);
    }
    // One the mover already overlaps where it starts (a ship that came at the ball from the side and sent it off
    // downwards) is left to the overlap pass: held back at its start, the mover would stand there for good.
    if (!near.IsEmpty()) {
        mover->SetPosition(start.x, start.y);
        for (size_t i = near.GetCount(); i-- > 0;)
            if (mover->Overlaps(near[i]))
                near.RemoveAt(i);
        mover->SetPosition(end.x, end.y);
    }
    if (near.IsEmpty())
        return nullptr;
    const CFPoint way(end.x - start.x, end.y - start.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fmax(std::fabs(way.x), std::fabs(way.y)))));
    CFPoint before = start;
    for (int step = 1; step <= steps; ++step) {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        const CFPoint point(start.x + way.x * t, start.y + way.y * t);
        mover->SetPosition(point.x, point.y);
        for (size_t i = 0; i < near.GetCount(); ++i) {
            if (!mover->Overlaps(near[i]))
                continue;
            mover->SetPreviousPosition(before);
            // Met from below the line, the mover is beside what it met rather than over it. Held back at the
            // point before, it could be sent off along a way whose first pixel meets the same sprite again, and
            // stand there for good: it stays where it overlaps, and the overlap pass that follows meets it there.
            // Its next step then starts inside, which this pass leaves to the overlap pass as well.
            if (before.y > lowest)
                return nullptr;
            // Left where it touches without overlapping, as a swept contact with a brick leaves it, so that the
            // overlap pass that follows does not meet it a second time in the same step.
            mover->SetPosition(before.x, before.y);
            return near[i];
        }
        before = point;
    }
    mover->SetPosition(end.x, end.y);
    return nullptr;
}

bool CSpriteList::MoveSprite(SpriteContactHandler handler, CSprite* mover, CSpriteContact* out) {
    CPerformanceMonitorSpan span(GetMoveMonitor());
    CSpriteListPass pass(this);
    CSpritePointer alive(mover);
    CMovementSegment movement;
    mover->GetMovementSegment(movement);
    CFPoint position = mover->GetPreviousPosition();
    CSpritePointer hit;
    CSpriteContact contact;
    bool found = MoveWithCollisions(handler, position, movement, contact, hit, mover);
    if (!alive || !found)
        return false;
    mover->SetVelocityFromContact(contact);
    // The mover's own place is nothing the boxes of this list's obstacles are measured from: when nothing else
    // changed since they were taken, they stay as taken.
    const uint64_t before = g_SpriteStateChanges;
    mover->SetPosition(position.x, position.y);
    if (mover->m_OwnerList != this && m_StateChangesAtTake == before)
        m_StateChangesAtTake = g_SpriteStateChanges;
    if (out)
        *out = contact;
    // The sprite hit may have been deleted by a handler of a pass-through contact meanwhile.
    if (handler && hit) {
        CCallOut callOut(*this);
        handler(mover, hit.Get(), 0, &contact);
    }
    return true;
}

namespace {

// An obstacle that advances towards the mover faster than the mover leaves it (a brick that a plug-in carries)
// takes the mover along: the mover leaves no slower than the obstacle advances along the contact normal, for the
// rest of the step and afterwards, so that it never ends up inside the obstacle or on its far side.
void CarryAlongWithObstacle(CFPoint& remaining, CFPoint& velocity, const CSpriteContact& contact) {
    const CFPoint& n = contact.m_Normal;
    const float advance = contact.m_ObstacleMove.x * n.x + contact.m_ObstacleMove.y * n.y;
    if (advance <= 0.0f)
        return;
    const float along = velocity.x * n.x + velocity.y * n.y;
    if (along < advance) {
        velocity.x += n.x * (advance - along);
        velocity.y += n.y * (advance - along);
    }
    const float rest = advance * (1.0f - contact.m_Time);
    const float remainingAlong = remaining.x * n.x + remaining.y * n.y;
    if (remainingAlong < rest) {
        remaining.x += n.x * (rest - remainingAlong);
        remaining.y += n.y * (rest - remainingAlong);
    }
}

} // namespace

bool CSpriteList::MoveWithCollisions(SpriteContactHandler handler, CFPoint& position, CMovementSegment& movement,
                                     CSpriteContact& contact, CSpritePointer& hit, CSprite* mover) {
    CSpritePointer alive(mover);
    CFPoint velocity = movement.m_Velocity;
    const CFPoint start = position;
    bool any = false;
    int contacts = 0;
    for (int pass = 0; pass < 5; ++pass) {
        CSpriteContact found;
        bool solid = SweepAgainst(handler, position, movement, &found, &hit, mover);
        if (!alive)
            return false;
        if (!solid) {
            position.x += movement.m_Delta.x;
            position.y += movement.m_Delta.y;
            break;
        }
        any = true;
        ++contacts;
        if (found.m_Time < 0.0f)
            found.m_Time = 0.0f;
        position.x += found.m_Push.x;
        position.y += found.m_Push.y;
        CFPoint remaining(movement.m_Delta.x - found.m_Push.x, movement.m_Delta.y - found.m_Push.y);
        ApplyCollisionResponse(remaining, found.m_Normal, movement.m_Restitution, movement.m_Threshold,
                               movement.m_Friction, movement.m_MinimumSpeed);
        ApplyCollisionResponse(velocity, found.m_Normal, movement.m_Restitution, movement.m_Threshold,
                               movement.m_Friction, movement.m_MinimumSpeed);
        CarryAlongWithObstacle(remaining, velocity, found);
        bool moving = movement.SetFromVector(remaining);
        contact = found;
        if (!moving)
            break;
    }
    contact.m_Velocity = velocity;
    if (contacts == 5) {
        contact.m_Time = 0.0f;
        contact.m_Push = CFPoint();
        contact.m_Point = start;
        position = start;
    }
    return any;
}

bool CSpriteList::SweepAgainst(SpriteContactHandler handler, const CFPoint& start, const CMovementSegment& movement,
                               CSpriteContact* contact, CSpritePointer* hit, CSprite* mover,
                               const std::vector<uint32_t>* only) {
    CPerformanceMonitorSpan span(GetSweepMonitor());
    const CPolygon2D* polygon = mover->GetCollisionPolygon();
    if (!polygon)
        return false;
    CSpriteListPass pass(this);
    CSpriteContact best;
    if (contact)
        best = *contact;
    bool found = false;
    // The mover's box over its way, for passing over far obstacles while the obstacle boxes are kept.
    CObstacleBox way;
    const bool useBoxes = m_UseObstacleBoxes && !only;
    if (useBoxes) {
        const CFPoint end(start.x + movement.m_Delta.x, start.y + movement.m_Delta.y);
        const CIntRect& bounds = polygon->GetBounds();
        way.m_Known = IsNearPlace(start) && IsNearPlace(end);
        way.m_Left = std::fmin(start.x, end.x) + static_cast<float>(bounds.left);
        way.m_Right = std::fmax(start.x, end.x) + static_cast<float>(bounds.right);
        way.m_Top = std::fmin(start.y, end.y) + static_cast<float>(bounds.top);
        way.m_Bottom = std::fmax(start.y, end.y) + static_cast<float>(bounds.bottom);
    }
    enum Outcome { kNext, kStop, kAbandon };
    auto tryObstacle = [&](size_t i) -> Outcome {
        if (i >= m_Sprites.GetCount())
            return kNext;
        CSprite* o = m_Sprites[i];
        if (!o || o == mover || !o->IsVisible() || o->IsDead() || !(o->m_Flags & kSpriteCollidable))
            return kNext;
        if (useBoxes) {
            if (!m_ObstacleBoxesTaken)
                TakeObstacleBoxes();
            if (!ObstacleMayMeet(i, o, way))
                return kNext;
        }
        const CPolygon2D* obstacle = o->GetCollisionPolygon();
        if (!obstacle || obstacle == polygon)
            return kNext;
        CFPoint previous = o->GetPreviousPosition();
        if ((previous.x == start.x && previous.y == start.y) || IsNoPosition(previous) || IsNoPosition(start))
            return kNext;
        CFPoint ownMove(o->m_Position.x - previous.x, o->m_Position.y - previous.y);
        if (ownMove.x * ownMove.x + ownMove.y * ownMove.y >= 160000.0f)
            return kNext;
        CMovementSegment relative = movement;
        relative.m_Delta = CFPoint(movement.m_Delta.x - ownMove.x, movement.m_Delta.y - ownMove.y);
        if (relative.m_Delta.x == 0.0f && relative.m_Delta.y == 0.0f)
            return kNext;
        // Far pairs are rejected on the motion alone, before the direction is worked out.
        if (!polygon->SweptBoundsOverlap(start, *obstacle, previous, relative, 1))
            return kNext;
        relative.Normalize();
        CSpriteContact candidate = best;
        if (!polygon->Collide(start, *obstacle, previous, relative, candidate))
            return kNext;
        candidate.m_Time = std::fmax(0.0f, std::fmin(1.0f, candidate.m_Time));
        candidate.m_Push = CFPoint(movement.m_Delta.x * candidate.m_Time, movement.m_Delta.y * candidate.m_Time);
        candidate.m_Point = CFPoint(start.x + candidate.m_Push.x, start.y + candidate.m_Push.y);
        candidate.m_ObstacleMove = ownMove;
        // The mover's contact rules and the handler may move or change obstacles.
        bool ignored = false;
        {
            CCallOut callOut(*this);
            ignored = mover->IgnoresContactWith(o, movement);
        }
        if (ignored) {
            if (contact && handler) {
                CSpritePointer alive(mover);
                {
                    CCallOut callOut(*this);
                    handler(mover, o, 1, &candidate);
                }
                if (!alive)
                    return kAbandon;
            }
            return kNext;
        }
        best = candidate;
        found = true;
        if (hit)
            *hit = o;
        if (!hit && !contact)
            return kStop;
        return kNext;
    };
    const size_t count = only ? only->size() : m_Sprites.GetCount();
    size_t next = 0;
    // While the boxes are kept (and the list keeps its order), the grid over them names the obstacles that may lie
    // near the way, in list order; anything the sweep calls out to drops the boxes, which are then brought up to
    // date before the grid names those of the rest of the list. Without boxes, the list is looked at one by one.
    if (useBoxes && way.m_Known) {
        if (!m_ObstacleBoxesTaken)
            TakeObstacleBoxes();
        std::vector<uint32_t> near;
        size_t from = 0;
        while (m_RearrangementsAtTake == m_Rearrangements) {
            FindObstaclesNear(way, from, count, near);
            next = count;
            bool calledOut = false;
            for (uint32_t i : near) {
                const Outcome outcome = tryObstacle(i);
                if (outcome == kAbandon)
                    return false;
                if (outcome == kStop)
                    break;
                if (!m_ObstacleBoxesTaken) {
                    from = next = i + 1;
                    calledOut = true;
                    break;
                }
            }
            if (!calledOut)
                break;
            TakeObstacleBoxes();
        }
    }
    for (size_t k = next; k < count; ++k) {
        const Outcome outcome = tryObstacle(only ? (*only)[k] : k);
        if (outcome == kAbandon)
            return false;
        if (outcome == kStop)
            break;
    }
    if (found && contact)
        *contact = best;
    return found;
}
