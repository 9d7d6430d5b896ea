// CSpriteList, the owning list of sprites that the playfield keeps per kind (balls, ships, bricks, shots,
// power-ups, effect layers), with the passes it runs every step: the update pass that deletes dead sprites
// afterwards, the draw passes, the overlap and polygon passes that call a handler per pair, and the swept pass
// that moves each mover through the obstacles, stopping at the earliest contact and going on reflected.
//
// Sprites deleted while a pass runs over their list (by a handler, a behaviour or a neighbour's destructor) leave
// an empty entry behind until the pass ends, so no pass touches them again; GetAt can then answer null.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/shapes/Polygon2D.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteBoxGrid.h"

#include <cstdint>
#include <vector>

// A swept contact with the mover's velocity after the collision response.
struct CSpriteContact : CPolygonContact {
    CFPoint m_Velocity;
    // The sprite met, where the asking pass knows it.
    CSprite* m_Other = nullptr;
    // How far the sprite met moved in this step (zero for a sprite standing still).
    CFPoint m_ObstacleMove;
};

class CSpriteList;
using SpritePairHandler = void (*)(CSprite* a, CSprite* b, int data);
using SpriteGroupHandler = void (*)(CSprite* a, CSpriteList* group, int data);
// passThrough is 1 for an obstacle that lets the mover pass (the mover does not stop there).
using SpriteContactHandler = void (*)(CSprite* mover, CSprite* other, int passThrough, CSpriteContact* contact);

class CSpriteList {
public:
    CSpriteList() = default;
    ~CSpriteList();
    CSpriteList(const CSpriteList&) = delete;
    CSpriteList& operator=(const CSpriteList&) = delete;

    size_t GetCount() const { return m_Sprites.GetCount(); }
    CSprite* GetAt(size_t index) const { return m_Sprites[index]; }
    // Counts the changes that move sprites to other places in the list (or put others there): while it and the
    // count stay the same, each place holds the sprite it held (or, in a pass, nothing).
    uint64_t GetRearrangements() const { return m_Rearrangements; }
    // A number no other list of this run had: a list made where another was is told apart from it.
    uint64_t GetSerial() const { return m_Serial; }
    // The list takes ownership.
    void Append(CSprite* sprite);
    void InsertAtFront(CSprite* sprite);
    CSprite* GetFirst() const;
    int IndexOf(const CSprite* sprite) const;
    // The new sprite takes the old one's place and the list owns it; the old one is handed back to the caller.
    bool Replace(CSprite* oldSprite, CSprite* newSprite);
    // Takes the sprite out without deleting it; the caller owns it then.
    bool Detach(CSprite* sprite);
    // Deletes every sprite, the last first.
    void DeleteAll();
    void DeleteAllAndFree();

    void UpdateAll();
    void DrawAll(CFrameInterface* target);
    void DrawShadows(CFrameInterface* target);
    void DrawOverlays(CFrameInterface* target);

    bool CollideWith(SpritePairHandler handler, int data, CSpriteList* other, SpritePairHandler handler2, int data2);
    bool CollideGrouped(SpriteGroupHandler handler, int data, CSpriteList* other);
    void CollidePolygonsWith(SpritePairHandler handler, CSprite* sprite);
    void CollidePolygonsWithList(SpritePairHandler handler, CSpriteList* other);
    // This list holds the obstacles.
    void SweepEachAgainst(SpriteContactHandler handler, CSpriteList* movers);
    // Each visible sprite of this list that moved down during the step is followed one pixel at a time from its
    // previous position; when it comes to overlap a visible sprite of the other list it is left at the point just
    // before (also as its previous position) and the handler gets it with that sprite. The others stay where
    // they are. When the point just before lies below `lowest` (a greater y), the meeting is left to the overlap
    // pass: the sprite stays where it first overlaps (the point before as its previous position), unhandled.
    bool SweepDownOnto(SpriteGroupHandler handler, int data, CSpriteList* other, float lowest);
    bool MoveSprite(SpriteContactHandler handler, CSprite* mover, CSpriteContact* out);
    bool MoveWithCollisions(SpriteContactHandler handler, CFPoint& position, CMovementSegment& movement,
                            CSpriteContact& contact, CSpritePointer& hit, CSprite* mover);
    // hit and contact may be null; without both the search stops at the first solid contact. With `only`, the
    // search looks at the sprites at those indexes alone: a caller that knows which sprites the sweep may meet
    // passes over the rest. They come in ascending order when hit or contact is asked for (so that ties go as in the
    // whole list); a search for any contact at all may take them in any order.
    bool SweepAgainst(SpriteContactHandler handler, const CFPoint& start, const CMovementSegment& movement,
                      CSpriteContact* contact, CSpritePointer* hit, CSprite* mover,
                      const std::vector<uint32_t>* only = nullptr);

private:
    friend class CSprite;
    friend class CSpriteListPass;
    // Called by a sprite's destructor.
    void ForgetSprite(CSprite* sprite);
    void Compact();
    void AppendUnowned(CSprite* sprite) { m_Sprites.Append(sprite); }
    // The first sprite of this list the mover touches on its way from start to end (the mover is left just before
    // it), or null: the mover is left at the end when it touches none, and where it first overlaps one when the
    // point just before lies below `lowest`.
    CSprite* FindFirstMetOnTheWay(CSprite* mover, const CFPoint& start, const CFPoint& end, float lowest);

    // While SweepEachAgainst runs: the box each obstacle covers in this step (from its previous position to its
    // position), so that the movers' sweeps pass over far obstacles without asking for their polygons. Anything a
    // sweep calls out to (handlers, the mover's contact rules) may move the obstacles, so every such call drops the
    // boxes and the next sweep takes them again.
    struct CObstacleBox {
        const CSprite* m_Sprite = nullptr;
        bool m_Known = false;
        float m_Left = 0.0f;
        float m_Top = 0.0f;
        float m_Right = 0.0f;
        float m_Bottom = 0.0f;
    };
    // What an obstacle's box was measured from: while these stay the same, so does the box.
    struct CObstacleInputs {
        uint32_t m_Flags = 0;
        CFPoint m_Position;
        CFPoint m_Previous;
        CSpriteShapeKey m_Shape;
    };
    // Takes the boxes, or brings those kept from an earlier take of the same pass up to date: an obstacle's box is
    // measured again only where what it was measured from changed (a look at its flags, places and shape key, not
    // at its polygon), and only boxes that changed go into the grid again, so that the many call-outs of a crowded
    // step do not each measure every obstacle and build the grid anew.
    void TakeObstacleBoxes();
    static CObstacleBox MeasureObstacleBox(CSprite* obstacle, CObstacleInputs& inputs);
    // After a take: the count of sprite changes it began at, and the obstacles whose polygon has no key.
    void NoteObstaclesWithoutKey(uint64_t changes);
    static bool KeepsObstacleBox(CSprite* obstacle, const CObstacleInputs& inputs);
    bool ObstacleMayMeet(size_t index, const CSprite* obstacle, const CObstacleBox& way) const;
    // In list order from the place `from` on, the obstacles whose kept boxes may meet the way (a superset of those
    // ObstacleMayMeet lets through), with those the boxes cannot place and those added since the boxes were taken.
    void FindObstaclesNear(const CObstacleBox& way, size_t from, size_t count, std::vector<uint32_t>& out);
    // Around a call out of a sweep: sweeps made meanwhile (by a handler) do without the boxes, and the boxes are
    // taken again afterwards.
    class CCallOut {
    public:
        explicit CCallOut(CSpriteList& list) : m_List(list), m_Saved(list.m_UseObstacleBoxes) {
            list.m_UseObstacleBoxes = false;
        }
        ~CCallOut() {
            m_List.m_UseObstacleBoxes = m_Saved;
            m_List.m_ObstacleBoxesTaken = false;
        }
        CCallOut(const CCallOut&) = delete;
        CCallOut& operator=(const CCallOut&) = delete;

    private:
        CSpriteList& m_List;
        bool m_Saved;
    };

    CDynamicArray<CSprite*> m_Sprites;
    std::vector<CObstacleBox> m_ObstacleBoxes;
    std::vector<CObstacleInputs> m_ObstacleInputs;
    CSpriteBoxGrid m_ObstacleGrid;
    // Counts the changes that move sprites to other places in the list (or put others there), so that the grid is
    // trusted only while the places are those the boxes were taken at.
    uint64_t m_Rearrangements = 0;
    uint64_t m_RearrangementsAtTake = 0;
    // While g_SpriteStateChanges stays at the count the last take began at, only the boxes of the obstacles whose
    // polygon has no key are measured again.
    uint64_t m_StateChangesAtTake = 0;
    std::vector<uint32_t> m_ObstaclesWithoutKey;
    bool m_UseObstacleBoxes = false;
    bool m_ObstacleBoxesTaken = false;
    // The boxes and the grid are there to be brought up to date (they were taken in this pass or an earlier one,
    // and the list kept its places since).
    bool m_ObstacleBoxesKept = false;
    int m_PassDepth = 0;
    bool m_HasHoles = false;
    bool m_Owns = true;
    const uint64_t m_Serial = NextSerial();
    static uint64_t NextSerial() {
        static uint64_t s_Serials = 0;
        return ++s_Serials;
    }
};

// Reflects or drops the part of v that goes into the surface with normal n and damps the part along it.
void ApplyCollisionResponse(CFPoint& v, const CFPoint& normal, float restitution, float threshold, float friction,
                            float minimum);
