// The gun brick: a nearly indestructible brick whose picture is its barrel, one frame per direction around the
// circle, turned to its "Angle" (the firing plug-in of the brick sets the angle as it aims), with its style sheet.
#pragma once

#include "game/bricks/BrickBasicDestructible.h"

class CBrickGun : public CBrickNearlyIndestructible {
public:
    CBrickGun();
    ~CBrickGun() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString GetKindDisplayName() const override;
    CClassInfo* GetStyleSheetClassInfo() const override;
    void ApplyStyleImage() override;
    // The picture shows the barrel's direction rather than playing.
    void UpdateStyleAnimation() override;
    void DrawEditorOverlay(CBrickEditorDrawInfo* info) override;

    // Puts the first layer on the frame whose directions are centred on the barrel angle.
    void UpdateBarrel();

    // Radians.
    float m_Angle = 0.0f;
};

class CBrickStyleSheetGun : public CBrickStyleSheetNearlyIndestructible {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CClassInfo* GetBrickClassInfo() const override;
};
