// CBackgroundDefinition, the scenery of a level: the images behind and in front of the play area, whether the
// scoreboard column shows (which sets the width of the play area), the music, the background creatures made into
// the playfield's layer lists and the bricks every level on it gets. One definition per ".Background" file in
// the global CBackgroundDefinitionList; levels name theirs by index.
#pragma once

#include "engine/app/MusicMixer.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/IntPoint.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CBrickBase;
class CFrameInterface;
class CSpriteAI;

// One recipe for background creatures: a prototype behaviour copied into "Count" new sprites of one layer list.
class CBackgroundSpriteGenerator : public CObject {
public:
    // The "Layer" codes and the playfield layer list each one fills.
    enum ELayer : int32_t {
        kForegroundSprites = 0,
        kMidgroundSprites = 1,
        kBackgroundSprites = 2,
        kWayBackgroundSprites = 3
    };

    CBackgroundSpriteGenerator();
    ~CBackgroundSpriteGenerator() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The playfield layer list of a "Layer" code (foreground 3 ... way background 0), -1 outside 0..3.
    static int GetLayerListIndex(int32_t layerCode);

    CSpriteAI* m_Type = nullptr;
    uint32_t m_Count = 1;
    int32_t m_Layer = kForegroundSprites;
};

class CBackgroundDefinition : public CObject {
public:
    CBackgroundDefinition();
    ~CBackgroundDefinition() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool GetShowScoreboard() const { return m_ShowScoreboard; }
    // No midground image; or, with the scoreboard shown, a midground of fewer than two frames.
    bool HasStillBackground() const;
    // Every generator of the layer code that has a "Type" lets its prototype step and draw onto the frame (the
    // level editor's preview).
    void DrawGeneratorPreview(CFrameInterface* frame, int32_t layerCode);

    // The theme and file names from the definition's item name ("Space/Nebula"): file name "Nebula", theme the
    // last folder, old theme names renamed. Only while the theme name is still empty.
    void DeriveNames(const CJString& itemName);
    const CJString& GetThemeName() const { return m_ThemeName; }
    const CJString& GetFileName() const { return m_FileName; }
    CMusicMixerData& GetMusicTracks() { return m_MusicTracks; }

    CJString m_ThemeName;
    CJString m_FileName;
    bool m_DrawShadows = false;
    bool m_DrawShadowsIfColored = false;
    CIntPoint m_ShadowOffset{10, 10};
    int32_t m_ForegroundImage2 = 0;
    int32_t m_ForegroundImage = 0;
    bool m_ForegroundSprites = false;
    bool m_Playfield = false;
    bool m_MidgroundSprites = false;
    int32_t m_MidgroundImage = 0;
    bool m_BackgroundSprites = false;
    bool m_WayBackgroundSprites = false;
    int32_t m_BackgroundImage = 0;
    bool m_ShowScoreboard = true;
    int32_t m_ExampleBrickSequence = 0;
    CMusicMixerData m_MusicTracks;
    CPropertyArray<CBackgroundSpriteGenerator> m_SpriteGenerators;
    CPropertyArray<CBrickBase*> m_EveryLevelBricks;
};

struct CBackgroundFileExtension {
    static const char* GetFileExtensions() { return "Background"; }
};

class CBackgroundDefinitionList : public CObjectArrayTemplate<CBackgroundDefinition, CBackgroundFileExtension> {
public:
    using CObjectArrayTemplate<CBackgroundDefinition, CBackgroundFileExtension>::CObjectArrayTemplate;
    // Loads the entry, then gives the definition its theme and file names.
    void LoadItem(int index) override;
};

// The global list, made on first use; the game registers it as "Background Definition" in "Resources".
CBackgroundDefinitionList& GetBackgroundDefinitionList();
