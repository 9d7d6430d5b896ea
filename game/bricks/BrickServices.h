// What bricks ask of subsystems that are not part of this program yet or live above them: the level editor's
// overlay options and refresh (decorations ask for the refresh too), and the list of particle generators. Their
// owners install the hooks; without them nothing is shown, refreshed or found.
#pragma once

#include "engine/object/JString.h"

#include <cstdint>

class CFrame;
class CVirtualArray;

struct CBrickServices {
    bool (*m_ShowCollisionPolygons)() = nullptr;
    bool (*m_ShowGridPolygons)() = nullptr;
    // "Show Path Polygons": paths drawn also when they are not selected.
    bool (*m_ShowPathPolygons)() = nullptr;
    // "Show Movement Option" is "Only Movement of Selected Bricks".
    bool (*m_OnlySelectedMovement)() = nullptr;
    // A brick's or a decoration's property was edited in the object editor: the level editor shows the change and
    // frames its selection anew.
    void (*m_RefreshLevelEditor)() = nullptr;
    // The particle-generator list ("Particle Generators"), or null.
    CVirtualArray* (*m_GetParticleGeneratorList)() = nullptr;
    // The current level's projected decoration picture ("ProjectedToCanvasDecorationSet", rendered and cached)
    // and the layout checksum it was rendered from; null and 0 when the level has none.
    CFrame* (*m_GetProjectedCanvasPicture)(uint32_t* layoutChecksum) = nullptr;
};
CBrickServices& GetBrickServices();
