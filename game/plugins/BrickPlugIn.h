// The brick plug-in protocol: CBrickPlugIn, the behaviour object that bricks carry instead of script text, the
// records it is updated and drawn with, the hit message, the composite base CBrickPlugInProxy with its
// forwarding rules, the root composite CBrickPlugInSimultaneous that every brick embeds, and the fast-forward
// block. Every other plug-in class builds on these.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/FPoint.h"
#include "engine/object/Message.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

class CBrickBase;
class CExpression;
class CFrameInterface;
class CHitterOfBricks;
class CSprite;
class CColor;

// The record of one fixed step. m_Done is false when the plug-in is called; the plug-in sets it to tell its
// container that it has finished (a report, not a state: it is updated again while the container keeps it).
struct CPlugInUpdateInfo {
    static constexpr float kStepSeconds = 0.016666668f;

    float m_Seconds = kStepSeconds;
    bool m_Done = false;
};

// Where a plug-in draws in play: a frame whose origin is the brick sprite's integer position, and the playfield
// frame in playfield coordinates.
struct CPlugInDrawContext {
    CFrameInterface* m_pBrickFrame = nullptr;
    CFrameInterface* m_pPlayFrame = nullptr;
};

// What the level editor hands a brick's editor drawing, per brick it draws.
struct CBrickEditorDrawInfo {
    CFrameInterface* m_pTarget = nullptr;
    CSprite* m_pBrickSprite = nullptr;
    uint32_t m_AnimationCounter = 0;
    bool m_Selected = false;
    float m_HighlightFraction = 0.0f;
    bool m_Preview = true;
    uint32_t m_OverlayIntensity = 0;

    // The overlay colours scaled by the overlay intensity (opaque black for bricks that are not selected).
    CColor GetRedOverlayColor() const;
    CColor GetBlueOverlayColor() const;
    CColor GetGreenOverlayColor() const;
};

// The pictures plug-ins will draw in play, named at level start so that they are loaded then: reading a sequence
// in the middle of play makes that frame a long one. Ball looks are drawn turned with a ball, so their turned
// pictures are rendered too. Indexes of the sequence list; none (0 or below) and repeats are left out.
struct CPlugInArt {
    std::vector<int32_t> m_Sequences;
    std::vector<int32_t> m_BallLooks;

    void AddSequence(int32_t index);
    void AddBallLook(int32_t index);
};

// Sent to a brick's plug-ins on every hit by a ball or shot; a plug-in sets m_HitHandled to cancel the hit.
class CBrickHitByBallOrShotMessage : public CMessage {
public:
    explicit CBrickHitByBallOrShotMessage(CHitterOfBricks* hitter);
    // The id of "CBrickHitByBallOrShotMessage".
    static int GetClassMessageId();

    CHitterOfBricks* m_pHitter;
    bool m_HitHandled = false;
};

// The ids of the plug-in messages, looked up once.
int GetBrickDestroyedMessageId();              // "BrickDestroyed"
int GetTriggeredMessageId();                   // "Triggered"
int GetRemovingPlugInMessageId();              // "RemovingPluIn"
int GetAdvanceToNextItemInSequenceMessageId(); // "AdvanceToNextItemInSequence"

class CBrickPlugIn : public CObject {
public:
    CBrickPlugIn();
    ~CBrickPlugIn() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual void ReceiveMessage(CMessage* message);
    virtual void AttachToBrick(CBrickBase* brick);
    virtual void Update(CPlugInUpdateInfo* info);
    // Resets the run state; called before the first update and whenever a container restarts the plug-in.
    virtual void Start();
    // Asked right after each update of the root. Setting *freeze ends the brick's update for this frame; this is
    // the one place where a plug-in may replace or delete its own brick.
    virtual void QueryFreezeBrick(bool* freeze);
    virtual void DrawEditorOverlay(CBrickEditorDrawInfo** info);
    virtual void Draw(CPlugInDrawContext* context);
    // Passes the value through unchanged; composites chain it through their children.
    virtual int32_t FilterValue(int32_t value, void* context);
    // Names what this plug-in (and what it adds to its brick or gives a ball) draws; composites ask every child,
    // active or not.
    virtual void CollectArt(CPlugInArt* art);

    // Expression helpers: the context is {owner brick, [this plug-in]}. A missing expression gives 0, false or
    // the empty text.
    float EvaluateFloat(CExpression* expression);
    bool EvaluateCondition(CExpression* expression);
    CJString EvaluateText(CExpression* expression);

    CBrickBase* GetOwnerBrick() const { return m_pOwnerBrick; }

    CBrickBase* m_pOwnerBrick = nullptr;
};

// The base of every composite plug-in. Children are fetched by index and null children are skipped; counts are
// read again after every child, so a child that changes the list is respected.
class CBrickPlugInProxy : public CBrickPlugIn {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void ReceiveMessage(CMessage* message) override;
    void AttachToBrick(CBrickBase* brick) override;
    // Done when any active child reported done; never done without active children.
    void Update(CPlugInUpdateInfo* info) override;
    void Start() override;
    // Stops after the first child that leaves the flag set.
    void QueryFreezeBrick(bool* freeze) override;
    void DrawEditorOverlay(CBrickEditorDrawInfo** info) override;
    void Draw(CPlugInDrawContext* context) override;
    int32_t FilterValue(int32_t value, void* context) override;
    void CollectArt(CPlugInArt* art) override;

    virtual uint32_t GetChildCount() = 0;
    virtual CBrickPlugIn* GetChild(uint32_t index) = 0;
    virtual uint32_t GetActiveChildCount() { return GetChildCount(); }
    virtual CBrickPlugIn* GetActiveChild(uint32_t index) { return GetChild(index); }
};

// Plug-ins run side by side, in index order. Every brick embeds one as the root of its plug-ins.
class CBrickPlugInSimultaneous : public CBrickPlugInProxy {
public:
    CBrickPlugInSimultaneous();
    // Deletes the plug-ins, the last first.
    ~CBrickPlugInSimultaneous() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    uint32_t GetChildCount() override { return static_cast<uint32_t>(m_PlugIns.GetCount()); }
    CBrickPlugIn* GetChild(uint32_t index) override;

    // Appends the plug-in (now owned), attaches it to the owner brick and, when the brick has started its
    // plug-ins, starts it at once.
    void AddPlugIn(CBrickPlugIn* plugIn);
    // Takes the first entry equal to the pointer out of the list without deleting it (the caller owns it then).
    void RemovePlugIn(CBrickPlugIn* plugIn);
    int IndexOf(const CBrickPlugIn* plugIn) const;
    // Deletes this list's plug-ins and takes over the other's entries in order; the other list ends empty.
    void TakePlugInsFrom(CBrickPlugInSimultaneous* other);
    // A plain plug-in (or null) is appended; a CBrickPlugInSimultaneous or derived one gives its entries in
    // order and is deleted.
    void MergePlugIn(CBrickPlugIn* plugIn);
    // Deletes this list's plug-ins, then merges the plug-in in (when not null).
    void ReplacePlugIns(CBrickPlugIn* plugIn);
    // Deletes every plug-in, the last first.
    void DeleteAllPlugIns();

    int32_t GetCount() const { return m_PlugIns.GetCount(); }
    CBrickPlugIn* GetAt(int32_t index) const { return m_PlugIns.m_Data[index]; }

    // Owned; entries may be null.
    CPropertyArray<CBrickPlugIn*> m_PlugIns;

protected:
    // Appends without attaching or starting.
    void AppendRaw(CBrickPlugIn* plugIn);
};

// Runs its children up to "Speed" steps per frame, stopping early when a child reports done or the brick dies.
// However the blocks are nested, a brick runs at most kMaxInnerSteps fast-forward steps per frame.
class CBrickPlugInFastForward : public CBrickPlugInSimultaneous {
public:
    static constexpr uint32_t kMaxInnerSteps = 3600;

    CBrickPlugInFastForward();
    ~CBrickPlugInFastForward() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Update(CPlugInUpdateInfo* info) override;

    uint32_t m_Speed = 60;
};

// The position of p along the segment a-b as a fraction 0..1 (0 before a, 1 beyond b, 0 on a segment of at
// most one pixel); writes the segment's angle in [0, 2 pi) when angle is not null.
float ProjectOntoSegment(const CFPoint& a, const CFPoint& b, const CFPoint& p, float* angle);
