// The factory brick, whose counted hits each produce a copy of a template brick that slides out of it until it
// lies wholly outside (the hit after the last of its stock destroys it), and the factory-shutdown brick, whose
// destruction destroys every factory and shutdown brick of the level after a short delay.
#pragma once

#include "engine/object/PointerToBeNulledArray.h"
#include "game/bricks/BrickBasicDestructible.h"

class CBrickFactory : public CBrickBasicDestructible {
public:
    // The longest slide of a product per frame, in pixels.
    static constexpr float kMaxExitStep = 5.0f;

    CBrickFactory();
    ~CBrickFactory() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // A factory read with a template but no style takes the template's style.
    void AfterLoad(CUntypedCObjectPointer* owner) override;
    void Update(CSprite* sprite, int argument) override;
    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    void UpdateStyleAnimation() override;
    // No effect while a product slides out; destroyed once the stock is used up; otherwise produces.
    int32_t TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) override;

    // Stores the style and makes the template a brick of it (a template of the style's class is kept).
    void SetGenerateStyle(int32_t style);
    // One copy of the template, put in front of the brick list; nothing when the playfield holds as many bricks
    // as it may (the stock is then kept).
    void GenerateBrick();
    void ComputeExitMovement();
    CBrickBase* GetProduct() const { return m_Product.Get(); }
    bool IsGenerating() const { return m_Generating; }

    int32_t m_GenerateStyle = 0;
    CBrickBase* m_pTemplate = nullptr;
    CFPoint m_MovementLeftOver;
    uint32_t m_Stock = 20;

private:
    CSmartPointerToBeNulledTemplate<CBrickBase> m_Product;
    bool m_Generating = false;
};

class CBrickStyleSheetFactory : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetFactory();
    ~CBrickStyleSheetFactory() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    int32_t m_GenerateSound = 0;
    CFPoint m_Direction;
    int32_t m_GenerateSequence = 0;
};

class CBrickFactoryShutdown : public CBrickBasicDestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override;
    int32_t OnDestroyed(const CBrickHitterRecord& record) override;

    // Every other live factory and shutdown brick is destroyed after the style's delay, for this brick's player.
    void ShutDownFactories();
};

class CBrickStyleSheetFactoryShutdown : public CBrickStyleSheetBasicDestructible {
public:
    CBrickStyleSheetFactoryShutdown();
    ~CBrickStyleSheetFactoryShutdown() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;

    float m_ShutdownDelay = 0.1f;
};
