// The canvas: a style-sheet plug-in that paints the level's projected decorations onto its bricks. When a brick
// gets its sprite, the canvas composes once a private picture of the brick with the part of the decoration
// picture under it, a bevel and the brick's outline as transparency; the brick then shows that picture. Each
// frame it draws an overlay (or, on N-hit-side bricks, a damage picture) over the brick. The per-brick picture
// and its paint opacity live in the brick's dynamic "Canvas" object.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "game/bricks/BrickStyleSheet.h"

#include <cstdint>

class CFrame;
class CProperty;
class CSprite;

class CCanvasInstanceData : public CObject {
public:
    CCanvasInstanceData();
    ~CCanvasInstanceData() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // A CRC-32 of the brick's placement, style and tint and of the projected picture's layout checksum.
    static uint32_t ComputeKey(const CBrickBase* brick);

    float m_PaintOpacity = 1.0f;
    CFrame* m_Composite = nullptr;
    uint32_t m_CompositeKey = 0;
};

class CCanvasStyleSheet : public CBrickStyleSheetPlugIn {
public:
    CCanvasStyleSheet();
    ~CCanvasStyleSheet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void AttachToBrick(CBrickBase* brick) override;
    void DrawOntoBrick(const CBrickStyleSheetDrawContext& context) override;
    CJString GetDisplayName() const override;

    // The brick's "Canvas" object, made with its defaults when the brick has none.
    static CCanvasInstanceData* GetInstanceData(CBrickBase* brick);
    // Builds the brick's composite again when its key changed; the brick's sprite, or null without one.
    CSprite* PaintBrick(CBrickBase* brick);

    int32_t m_BevelSequence = 0;
    bool m_TransparentCanvas = false;
    int32_t m_OverlaySequence = 0;
    CPropertyArray<int32_t> m_HitSequenceIndexes;
};

// The dynamic property "Canvas" that every brick may carry.
CProperty* GetCanvasProperty();

// Per-pixel alpha passes between two 32-bit frames of the same size; other frames are left alone. CopyAlpha
// copies the source's alpha, ClampAlpha keeps the smaller of the two.
void CopyAlpha(CFrame* target, const CFrame* source);
void ClampAlpha(CFrame* target, const CFrame* source);
