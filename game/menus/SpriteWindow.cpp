// The sprite window: measuring the sprite's animation, then stepping and drawing it.
#include "game/menus/SpriteWindow.h"

#include "game/play/LayeredSprite.h"

#include <algorithm>

namespace {

// The sprite's rectangle on the window: its bounds around its hot spot, moved to where it stands.
CIntRect PlacedBounds(const CLayeredSprite& sprite) {
    CIntRect bounds;
    sprite.GetBounds(bounds);
    bounds.Offset(sprite.m_X, sprite.m_Y);
    return bounds;
}

} // namespace

CSpriteWindow::CSpriteWindow(CJWindow* parent, CLayeredSprite* sprite) : CJWindow(parent, "~SpriteWindow") {
    SetSprite(sprite);
}

CSpriteWindow::~CSpriteWindow() {
    delete m_Sprite;
}

void CSpriteWindow::SetSprite(CLayeredSprite* sprite) {
    delete m_Sprite;
    m_Sprite = sprite;
    if (!sprite)
        return;
    // A sprite never placed is measured from the window's origin.
    if (!sprite->IsPlaced())
        sprite->SetPosition(0.0f, 0.0f);
    CIntRect all = PlacedBounds(*sprite);
    for (int step = 0; step < kMeasuredSteps; ++step) {
        sprite->Update();
        const CIntRect now = PlacedBounds(*sprite);
        all.Set(std::min(all.left, now.left), std::min(all.top, now.top), std::max(all.right, now.right),
                std::max(all.bottom, now.bottom));
    }
    // The window's origin becomes the top-left of everything the animation covered.
    sprite->SetPosition(static_cast<float>(-all.left), static_cast<float>(-all.top));
    SetSize(all.Width(), all.Height());
}

void CSpriteWindow::Update(float seconds) {
    if (m_Sprite)
        m_Sprite->Update();
    CJWindow::Update(seconds);
}

void CSpriteWindow::Draw(CFrameInterface* frame) {
    if (m_Sprite)
        m_Sprite->Draw(frame);
    CJWindow::Draw(frame);
}
