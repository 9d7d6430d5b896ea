// CLevelBuilder, the plug-in that carries one brick through the brick layer's build animation: it sets the
// brick's own plug-ins, name and local variables aside, lends it the plug-ins of an effect level's layer brick,
// and gives everything back when the borrowed behaviour is done or its time runs out. Beside it, the brick
// information overlay, a debugging aid that boxes a description over every brick.
#pragma once

#include "engine/object/FPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/JString.h"
#include "game/plugins/BrickPlugIn.h"

#include <cstdint>

class CBrickBase;
class CFrameInterface;

class CLevelBuilder : public CBrickPlugInProxy {
public:
    static constexpr int32_t kFrameLimit = 600;

    CLevelBuilder();
    ~CLevelBuilder() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void AttachToBrick(CBrickBase* brick) override;
    void Update(CPlugInUpdateInfo* info) override;
    void Draw(CPlugInDrawContext* context) override;
    uint32_t GetChildCount() override;
    CBrickPlugIn* GetChild(uint32_t index) override;

    // Installs the borrowed behaviour (layerBrick may be null) and adds the builder to the brick's plug-ins.
    void SetStartPlugIns(CBrickBase* layerBrick);
    // Gives the brick back its state and deletes the builder.
    void RestoreBrick();

    bool IsFinished() const { return m_IsFinished; }

    bool m_IsFinished = false;
    int32_t m_FramesLeft = kFrameLimit;
    CBrickPlugInSimultaneous* m_MotionPlugIns = nullptr;
    CBrickPlugInSimultaneous* m_HeldPlugIns = nullptr;
    CJString m_SavedName;
    CFPoint m_OldStartPosition;
    CFPoint m_OldPosition;
    CObject* m_HeldLocalVariables = nullptr;
    bool m_SavedStartedFlag = false;
    float m_SavedAlpha = 1.0f;
    bool m_SavedVisibility = true;
};

// Switched by the typed debug codes; the overlay draws only while enabled.
void EnableBrickInformation();
void DisableBrickInformation();
bool IsBrickInformationEnabled();
// Called at the end of the playfield's drawing.
void DrawBrickInformation(CFrameInterface* target);
// The overlay's text for one brick: name, comment, type and style, location, start position, plug-ins.
CJString DescribeBrickForInformation(CBrickBase* brick);
// Moves (never shrinks) a box to lie inside the target: right, down, left, up, in that order.
void PlaceInformationBox(CIntRect& box, const CIntRect& target);
