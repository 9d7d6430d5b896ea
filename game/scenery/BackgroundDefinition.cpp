// The background definition's properties, its theme name, the background creatures and every-level bricks it
// makes on the playfield, and the global list of definitions.
#include "game/scenery/BackgroundDefinition.h"

#include "engine/frames/FrameList.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/ObjectProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/play/SpriteAI.h"
#include "game/scenery/SpriteAIBackground.h"

namespace {

// Rows for the "Layer" list, one per ELayer code in code order. The stored value is the code, not
// the row position. The list ends at the row with a zero code and a null name.
const CCodeTableRow kLayerRows[] = {
    {CBackgroundSpriteGenerator::kForegroundSprites, "Foreground Sprites", nullptr},
    {CBackgroundSpriteGenerator::kMidgroundSprites, "Midground Sprites", nullptr},
    {CBackgroundSpriteGenerator::kBackgroundSprites, "Background Sprites", nullptr},
    {CBackgroundSpriteGenerator::kWayBackgroundSprites, "WayBackground Sprites", nullptr},
    {0, nullptr, nullptr}};

// A function-local static, so the table is built on the first registration that asks for it and
// shared after that.
CCodeTableList* GetLayerCodeTable() {
    static CCodeTableList table(kLayerRows);
    return &table;
}

// "Type" accepts only objects of the CSpriteAIBackground class, "Count" defaults to 1, and "Layer"
// takes its choices from the code table above.
void RegisterBackgroundSpriteGenerator() {
    CClassInfo* info = CBackgroundSpriteGenerator::SGetClassInfo();
    info->AddProperty(
        new CPObjectProperty("Type", PROPERTY_MEMBER(CBackgroundSpriteGenerator, m_Type),
                             CSpriteAIBackground::SGetClassInfo()));
    info->AddProperty(new CUintProperty("Count", PROPERTY_MEMBER(CBackgroundSpriteGenerator, m_Count), kPropertyNormal,
                                        1, nullptr, 0, 0));
    info->AddProperty(
        new CListProperty("Layer", PROPERTY_MEMBER(CBackgroundSpriteGenerator, m_Layer), GetLayerCodeTable()));
}

// Returns the pointer it was given, so the description can be set inside the AddProperty call.
CProperty* Described(CProperty* property, const char* description) {
    property->SetDescription(description);
    return property;
}

// Names with a slash group the properties ("Layers/…", "Bricks/…"). The images do not share one
// list. The foreground and background images index the frame list, while the midground image
// indexes the sequence list, which is where HasStillBackground reads it from.
void RegisterBackgroundDefinition() {
    CClassInfo* info = CBackgroundDefinition::SGetClassInfo();
    info->AddProperty(new CBoolProperty("Draw Shadows", PROPERTY_MEMBER(CBackgroundDefinition, m_DrawShadows),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CBoolProperty("Draw Shadows If Background Is Colored",
                                        PROPERTY_MEMBER(CBackgroundDefinition, m_DrawShadowsIfColored), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(new CPointProperty("Shadow Offset", PROPERTY_MEMBER(CBackgroundDefinition, m_ShadowOffset),
                                         kPropertyNormal, 10, 10, nullptr));
    info->AddProperty(new CListProperty("Layers/Foreground Image2",
                                        PROPERTY_MEMBER(CBackgroundDefinition, m_ForegroundImage2), &GetFrameList()));
    info->AddProperty(
        Described(new CListProperty("Layers/Foreground Image",
                                    PROPERTY_MEMBER(CBackgroundDefinition, m_ForegroundImage), &GetFrameList()),
                  "This image is infront of everything including the playfield and the ship"));
    info->AddProperty(new CBoolProperty("Layers/Foreground Sprites",
                                        PROPERTY_MEMBER(CBackgroundDefinition, m_ForegroundSprites), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(new CBoolProperty("Layers/Playfield", PROPERTY_MEMBER(CBackgroundDefinition, m_Playfield),
                                        kPropertyNormal, false, nullptr));
    info->AddProperty(new CBoolProperty("Layers/Midground Sprites",
                                        PROPERTY_MEMBER(CBackgroundDefinition, m_MidgroundSprites), kPropertyNormal,
                                        false, nullptr));
    // A sequence index, not a frame index, so that HasStillBackground can count its frames.
    info->AddProperty(
        Described(new CListProperty("Layers/Midground Image", PROPERTY_MEMBER(CBackgroundDefinition, m_MidgroundImage),
                                    &GetSequenceList()),
                  "This image is behind the playfield but in front of the background sprites"));
    info->AddProperty(new CBoolProperty("Layers/Background Sprites",
                                        PROPERTY_MEMBER(CBackgroundDefinition, m_BackgroundSprites), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(new CBoolProperty("Layers/WayBackground Sprites",
                                        PROPERTY_MEMBER(CBackgroundDefinition, m_WayBackgroundSprites), kPropertyNormal,
                                        false, nullptr));
    info->AddProperty(
        Described(new CListProperty("Layers/Background Image",
                                    PROPERTY_MEMBER(CBackgroundDefinition, m_BackgroundImage), &GetFrameList()),
                  "This image is behind everything including the background sprites"));
    info->AddProperty(new CBoolProperty("Layers/Show Scoreboard",
                                        PROPERTY_MEMBER(CBackgroundDefinition, m_ShowScoreboard), kPropertyNormal, true,
                                        nullptr));
    info->AddProperty(new CListProperty(
        "Example Brick Sequence", PROPERTY_MEMBER(CBackgroundDefinition, m_ExampleBrickSequence), &GetSequenceList()));
    info->AddProperty(new CObjectProperty("Music Tracks", PROPERTY_MEMBER(CBackgroundDefinition, m_MusicTracks),
                                          CMusicMixerData::SGetClassInfo()));
    info->AddProperty(new CObjectArrayProperty(
        "Sprites/Sprite Generators", PROPERTY_ARRAY_MEMBER(CBackgroundDefinition, m_SpriteGenerators), false,
        OBJECT_ARRAY_ELEMENT(CBackgroundSpriteGenerator), kPropertyNormal, nullptr));
    // Each element is a pointer to a CBrickBase-kind object. The element property starts at offset
    // 0 within its slot and spans one pointer.
    info->AddProperty(new CPropertyArrayProperty(
        "Bricks/Every Level Brick", PROPERTY_ARRAY_MEMBER(CBackgroundDefinition, m_EveryLevelBricks), false,
        new CPObjectProperty("Bricks/Every Level Brick", 0, sizeof(CObject*), 0, CBrickBase::SGetClassInfo()),
        kPropertyNormal, nullptr));
}

// Themes that were renamed after levels had been made with them.
const char* const kOldThemes[][2] = {
    {"Zenthari", "Red"}, {"Space", "Chrome Blue"}, {"Tech", "Purple Bricks"}, {"Water", "Yellow"}};

} // namespace

IMPLEMENT_CLASS_INFO(CBackgroundSpriteGenerator, CObject::SGetClassInfo(), 1.0f, false,
                     RegisterBackgroundSpriteGenerator);
IMPLEMENT_CLASS_INFO(CBackgroundDefinition, CObject::SGetClassInfo(), 1.0f, false, RegisterBackgroundDefinition);

// Defaults are applied only after the property members exist.
CBackgroundSpriteGenerator::CBackgroundSpriteGenerator() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBackgroundSpriteGenerator::~CBackgroundSpriteGenerator() {
    DestroyPropertyMembers(SGetClassInfo());
}

int CBackgroundSpriteGenerator::GetLayerListIndex(int32_t layerCode) {
    // Both bounds are checked before subtracting, because -1 would otherwise give 4. Code 1
    // (midground) maps to 2, code 2 maps to 1, and 7 maps to -1.
    return layerCode >= 0 && layerCode <= 3 ? 3 - layerCode : -1;
}

CBackgroundDefinition::CBackgroundDefinition() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBackgroundDefinition::~CBackgroundDefinition() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The checks run in order. An index of 0 or less means no midground and is still. A hidden
// scoreboard is never still, even with a one-frame midground. An index with no sequence behind it
// counts as still. For example, a midground of one frame with the scoreboard shown gives true, and
// with the scoreboard hidden gives false.
bool CBackgroundDefinition::HasStillBackground() const {
    if (m_MidgroundImage <= 0)
        return true;
    if (!m_ShowScoreboard)
        return false;
    CSequence* sequence = GetSequenceList().GetAt(m_MidgroundImage);
    return sequence == nullptr || sequence->GetFrameCount() < 2;
}

// Generators of other layers, and generators without a "Type", are skipped. The prototype draws
// with a null first argument straight onto the given frame.
void CBackgroundDefinition::DrawGeneratorPreview(CFrameInterface* frame, int32_t layerCode) {
    for (CBackgroundSpriteGenerator& generator : m_SpriteGenerators)
        if (generator.m_Layer == layerCode && generator.m_Type != nullptr)
            generator.m_Type->DrawOverlay(nullptr, frame);
}

// The name is split at its last slash, and the theme is the part of the folder after the folder's
// own last slash. Tracing "Levels/Tech/Grid" gives file "Grid", folder "Levels/Tech" and theme
// "Tech", which is renamed to "Purple Bricks". A bare "Nebula" gives file "Nebula" and an empty
// theme, so the theme name stays empty and a later call derives the names again.
void CBackgroundDefinition::DeriveNames(const CJString& itemName) {
    // Once a theme is set, whether by the file or by an earlier call, the file name is left alone
    // as well.
    if (!m_ThemeName.IsEmpty())
        return;
    int slash = itemName.FindChar('/', itemName.GetLength() - 1, false);
    CJString file = slash >= 0 ? itemName.Mid(slash + 1) : itemName;
    CJString folder = slash >= 0 ? itemName.Left(slash) : CJString();
    int folderSlash = folder.IsEmpty() ? -1 : folder.FindChar('/', folder.GetLength() - 1, false);
    CJString theme = folderSlash >= 0 ? folder.Mid(folderSlash + 1) : folder;
    // Only the first match is renamed, and a new name is not checked again against the table.
    for (const auto& rename : kOldThemes)
        if (theme.Compare(rename[0]) == 0) {
            theme = rename[1];
            break;
        }
    // An item name ending in a slash yields an empty file, which keeps any earlier file name.
    if (!file.IsEmpty())
        m_FileName = file;
    if (!theme.IsEmpty())
        m_ThemeName = theme;
}

void CBackgroundDefinitionList::LoadItem(int index) {
    CObjectArrayBase::LoadItem(index);
    // The index is checked before GetEntry because the base load may not have produced an entry.
    // An entry still loading, or one without an object, gets no names yet.
    CObjectFileArrayItem* entry = index >= 0 && index < GetCount() ? GetEntry(index) : nullptr;
    if (entry != nullptr && entry->m_Object != nullptr && !entry->m_Loading)
        static_cast<CBackgroundDefinition*>(entry->m_Object)->DeriveNames(entry->m_Name);
}

CBackgroundDefinitionList& GetBackgroundDefinitionList() {
    // A function-local static, built on the first call.
    static CBackgroundDefinitionList s_List;
    return s_List;
}
