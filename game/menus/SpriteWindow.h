// CSpriteWindow shows one animated sprite in a window sized to the whole of its animation: the window measures
// the sprite over its first 120 steps and places it so that every step stays inside. The level editor's brick tool
// palette shows its bricks with it.
#pragma once

#include "engine/ui/JWindow.h"

class CLayeredSprite;

class CSpriteWindow : public CJWindow {
public:
    static constexpr int kMeasuredSteps = 120;

    // The window owns the sprite (null allowed).
    CSpriteWindow(CJWindow* parent, CLayeredSprite* sprite);
    ~CSpriteWindow() override;

    // Advances the sprite one step (the elapsed time is not used).
    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;

    // Deletes the sprite shown before and takes this one; measures it and sizes the window to it.
    void SetSprite(CLayeredSprite* sprite);
    CLayeredSprite* GetSprite() const { return m_Sprite; }

private:
    CLayeredSprite* m_Sprite = nullptr;
};
