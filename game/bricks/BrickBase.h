// CBrickBase, the behaviour that makes a playfield sprite a brick: what a level places per brick (position,
// scale, rotation, tint, name, style sheet), its root plug-in, and what every brick kind shares: the per-step
// update of the plug-ins, drawing, the editor overlay, turning and scaling about a pivot, the transformed grid
// polygon, the level checksum, and hits, destruction and pushing. Brick kinds customise it through the virtual
// operations below and pair with a style-sheet class.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/Formula.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/JString.h"
#include "game/play/SpriteAI.h"
#include "game/plugins/BrickPlugIn.h"

#include <cstdint>

class CBrickStyleSheet;
class CExpression;
class CHitterOfBricks;
class CLayeredSprite;
class CLevelBuilder;
class CMessage;
class CPolygon2D;
class CSequence;
class CSprite;
class CSpriteLayer;
class CSpriteList;

// Who destroys a brick: the destroying object (a ball or shot behaviour, a player ship behaviour, a brick), its
// sprite (or the blast's centre), and whether the destruction is quiet (no sequence, sound or particles).
struct CBrickHitterRecord {
    CObject* m_pHitter = nullptr;
    CSprite* m_pHitterSprite = nullptr;
    bool m_Quiet = false;
};

// What the acid ball asks a brick before dissolving it; kinds that resist acid set m_Immune.
struct CAcidImmunityQuery {
    CObject* m_pHitter = nullptr;
    bool m_Immune = false;
};

// Answers of TakeHit and OnDestroyed.
enum EBrickHitResult : int32_t { kHitNoEffect = 0, kHitCounted = 1, kHitDestroy = 2 };
enum EBrickDestroyAnswer : int32_t { kDestroyGoOn = 0, kDestroyNoBlast = 1, kDestroyRefuse = 2 };

class CBrickBase : public CSpriteAI {
public:
    // A brick cell and where its sprite sits in it.
    static constexpr float kCellWidth = 68.0f;
    static constexpr float kCellHeight = 46.0f;
    static constexpr float kCenterOffsetX = 34.0f;
    static constexpr float kCenterOffsetY = 23.0f;
    // The play area for bricks.
    static constexpr int kAreaLeft = 11;
    static constexpr int kAreaTop = 10;
    static constexpr int kAreaRight = 626;
    static constexpr int kAreaBottom = 600;
    // The longest delayed destruction, in frames.
    static constexpr uint32_t kMaxDelayFrames = 99;

    CBrickBase();
    ~CBrickBase() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Asks an open level editor to refresh after an edit.
    void OnPropertyEdited(const CPropertyChange& change) override;
    // Placement numbers that no editor could have made (not finite, rotations beyond a turn, scales beyond the
    // editor's range) are brought back into range, so that level files from elsewhere place bricks sanely.
    void AfterLoad(CUntypedCObjectPointer* owner) override;

    // Sprite behaviour.
    void Draw(const CSpriteDrawContext& context) override;
    // A brick draws only through its plug-ins and its style's: one with none has nothing to draw. Kinds that
    // override Draw answer true.
    bool HasDrawing(CSprite* sprite) override;
    void Update(CSprite* sprite, int argument) override;
    void SyncState() override {}
    // The style sheet's "Collision Poly", untransformed (the layered sprite turns and scales it).
    const CPolygon2D* GetCollisionPolygon(CSprite* sprite) override;
    // The style sheet's index.
    bool GetCollisionPolygonKey(CSprite* sprite, int64_t& key) override;

    // Brick operations that kinds override.
    virtual void CheckAcidImmunity(CAcidImmunityQuery* query);
    virtual void OnTouchedByShip(CSprite* shipSprite);
    virtual void SendMessageToPlugIns(CMessage* message);
    virtual void DrawEditorOverlay(CBrickEditorDrawInfo* info);
    virtual void RotateAbout(float angle, const CFPoint& pivot, bool keepOwnRotation);
    virtual void ScaleAbout(float factorX, float factorY, const CFPoint& pivot, bool keepOwnScale);
    virtual CJString GetKindDisplayName() const = 0;
    virtual CJString GetObjectNoun() const;
    virtual void OnBallPutInPlay() {}
    virtual void SetCollisionPolygon(const CPolygon2D& polygon);
    virtual const CPolygon2D* GetStyleCollisionPolygon();
    virtual const CPolygon2D* GetTransformedCollisionPolygon();
    virtual void InvalidateTransformedPolygon();
    virtual CFPoint GetBoundingSize();
    virtual bool IsImmuneTo(CObject* object);
    virtual bool IsShownBeforeBrickLayer() { return false; }
    virtual bool CanBeChanged() { return false; }
    virtual bool LetsHitterPass(CHitterOfBricks* hitter);
    virtual bool CanPlugInsMove() { return true; }
    virtual bool IsRequiredToFinishLevel() = 0;
    virtual bool IsRealBrick() { return true; }
    virtual bool IsDestructible() { return false; }
    virtual bool CanBeDamagedFrom(const CFPoint& point);
    virtual CClassInfo* GetStyleSheetClassInfo() const = 0;
    virtual bool CanBePoisoned() { return true; }
    virtual float GetRotation() const { return m_Rotation; }
    virtual void SetRotation(float rotation) { m_Rotation = rotation; }
    virtual void GetScale(float* scaleX, float* scaleY) const;
    virtual void SetScale(float scaleX, float scaleY);
    virtual void ApplyStyleImage() {}
    virtual void UpdateStyleAnimation() {}
    // kHitNoEffect, kHitCounted or kHitDestroy; the base destroys.
    virtual int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal);
    virtual bool IsSolid() { return true; }
    virtual void PushedBy(CBrickBase* pusher, const CFPoint& push, bool propagate);
    virtual void PushNeighbour(CBrickBase* neighbour, const CFPoint& push, bool propagate);
    // The brick was moved outside the play area; true cancels the move.
    virtual bool OnPushedOffPlayArea(bool propagate);
    virtual void SlideWithFriction(CFPoint& velocity, float factor);
    virtual void OnDelayExpired();
    // kDestroyGoOn, kDestroyNoBlast or kDestroyRefuse; the base goes on.
    virtual int32_t OnDestroyed(const CBrickHitterRecord& record);

    // Placement.
    void SetCenter(const CFPoint& center);
    CFPoint GetCenter() const;
    bool IsDead() const;
    bool IsInsidePlayArea() const;
    // The integer bounds of the sprite's collision polygon at the sprite position (empty without one).
    CIntRect GetSpriteBounds() const;

    // Style sheet.
    CBrickStyleSheet* GetStyleSheet() const;
    int32_t GetStyleSheetIndex() const { return m_StyleSheetIndex; }
    // Refuses (false, old index kept) a style sheet that is not of the brick's style-sheet class.
    bool SetStyleSheetIndex(int32_t index);
    bool AcceptsStyleSheet(const CObject* object) const;

    // Binds the brick to a new sprite (a CLayeredSprite) and places the sprite.
    void AttachSprite(CSprite* sprite);
    CSprite* GetSprite() const { return m_pSprite; }
    CLayeredSprite* GetLayeredSprite() const;

    // The kind's display name and, for each style-sheet plug-in, a blank and its name.
    CJString GetDescription() const;

    // Plug-ins.
    void SetPlugIns(CBrickPlugIn* plugIn);
    void CopyPlugInsFrom(CBrickBase* other);
    CBrickPlugIn* FindPlugInOfClass(const CClassInfo* classInfo);
    CBrickPlugInSimultaneous& GetPlugIns() { return m_PlugIns; }
    bool HavePlugInsStarted() const { return m_PlugInsStarted; }
    void DrawPlugInsEditorOverlay(CBrickEditorDrawInfo* info);
    float EvaluateExpression(CExpression* expression);

    // Continues a CRC-32 (no final inversion) over position, style-sheet name, scales, rotation and tint.
    uint32_t AddToChecksum(uint32_t crc, bool skipTint) const;

    // Hits and destruction.
    bool OnHit(CHitterOfBricks* hitter, const CFPoint& contactNormal);
    bool Destroy(const CBrickHitterRecord& record);
    void DestroyAfterDelay(float seconds);
    uint32_t GetDelayCountdown() const { return m_DelayCountdown; }

    // Movement; moved (may be null) ends true when the brick moved by the full delta.
    void MoveTo(const CFPoint& point, bool propagate, bool checkArea, bool* moved, bool stopAtBricks);
    void MoveBy(const CFPoint& delta, bool propagate, bool checkArea, bool* moved, bool stopAtBricks);
    // A soft push: per axis, the larger magnitude when the signs agree, else the sum.
    void AddVelocity(const CFPoint& impulse);
    const CFPoint& GetVelocity() const { return m_Velocity; }
    bool IsMoving() const { return m_Moving; }

    // Fast-forward steps this brick may still run in the current frame.
    uint32_t& FastForwardBudget() { return m_FastForwardBudget; }

    CLevelBuilder* m_pLevelBuilder = nullptr;
    CColor m_Tint;
    CSprite* m_pSprite = nullptr;
    CFPoint m_Position;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_Rotation = 0.0f;
    int32_t m_StyleSheetIndex = 0;
    bool m_SpawnedByBrickLayer = true;
    int32_t m_PlayerIndex = -1;
    CJString m_Name;
    CFPoint m_Velocity;
    uint32_t m_DelayCountdown = 0;
    bool m_Moving = false;
    CBrickPlugInSimultaneous m_PlugIns;
    bool m_PlugInsStarted = false;
    bool m_EditorHidden = false;
    bool m_BrickLayerFlag = false;
    bool m_RunsWhileHalted = false;
    CPolygon2D* m_pTransformedGridPolygon = nullptr;

protected:
    // The first layer of the sprite (added when there is none) plays the sequence at `sequence` once from its
    // start; AdvanceOnceThenIdle advances it and, at its end, puts the layer on `idle` (from its start, or from a
    // random position) and answers true.
    void PlayStyleSequenceOnce(int32_t sequence);
    bool AdvanceOnceThenIdle(int32_t idle, bool randomStart);
    // A brick pushed into this one with propagation is destroyed by this one (kinds that nothing moves).
    void DestroyPusher(CBrickBase* pusher, bool propagate);
    // The sequence at `index` in the sequence list; null for "None" (0) or an index beyond the list.
    static CSequence* SequenceAt(int32_t index);
    // The style image of the kinds that show one looping sequence: a layer of the sequence at `sequence`,
    // started at a random position.
    void AddLoopingStyleLayer(int32_t sequence);
    // Advances the first layer of the sprite by one step, wrapping.
    void AdvanceLoopingStyleLayer();
    // The first layer of the sprite shows the sequence at `index` (the animation keeps its fraction; a sprite
    // without layers gets one); null without a layered sprite.
    CSpriteLayer* ShowStyleSequence(int32_t index);

private:
    uint32_t m_FastForwardBudget = CBrickPlugInFastForward::kMaxInnerSteps;
};

// The vector scaled to length 1; a zero vector stays zero.
CFPoint UnitVector(const CFPoint& vector);

// Radians stored, degrees shown and edited.
const CFormula<float>& GetBrickDegreesFormula();

// The noun "Brick".
const char* GetBrickNoun();

// Script-target names and the objects found for them; emptied whenever bricks come or go.
class CScriptTargetCache {
public:
    CScriptTargetCache() = default;
    ~CScriptTargetCache() { Clear(); }
    CScriptTargetCache(const CScriptTargetCache&) = delete;
    CScriptTargetCache& operator=(const CScriptTargetCache&) = delete;

    bool Find(const CJString& name, CObject** object) const;
    void Add(const CJString& name, CObject* object);
    void Clear();
    size_t GetCount() const { return m_Names.GetCount(); }

private:
    CDynamicArray<CJString*> m_Names;
    CDynamicArray<CObject*> m_Objects;
};
CScriptTargetCache& GetScriptTargetCache();

// Draws start .. start + vector with a two-stroke arrow head at the tip.
void DrawVectorArrow(CFrameInterface* frame, const CFPoint& start, const CFPoint& vector, const CColor& colour);

// Area blasts over the playfield's brick list.
void DestroyBricksInEllipse(CSprite* centre, float radiusX, float radiusY, float delaySeconds, bool quiet, float angle,
                            CObject* hitter);
void DestroyBricksInRect(CSprite* sprite, const CIntRect& rect);

// The most bricks the playfield's brick list holds for bricks that data creates during play (copies, factory
// products, fragments): none is made beyond it, so no level can fill the memory with them.
constexpr size_t kMaxPlayfieldBricks = 2000;
bool HasRoomForCreatedBrick();

// Adds one to the current game's "Bricks Destroyed".
void CountDestroyedBrick();

// The brick behaviour of a sprite (its first behaviour when that is a brick), or null.
CBrickBase* GetBrickOfSprite(CSprite* sprite);
