// A level's background on the playfield: the colour for the canvas background, the background definition with
// its music, every-level bricks and sprite generators, and the block-stream record of a background theme that
// replays the same background elsewhere.
#include "game/bricks/BrickLayout.h"

#include "engine/app/MusicMixer.h"
#include "engine/files/BlockStream.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/Property.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/NamedListProperty.h"
#include "game/play/LayeredSprite.h"
#include "game/scenery/BackgroundDefinition.h"

#include "game/play/Playfield.h"
#include <algorithm>

namespace {

// The sprite flag the playfield also sets on its effect sprites.
constexpr uint32_t kSpriteEffect = 0x10;
// More creatures than this per generator are not made.
constexpr uint32_t kMaxGeneratedSprites = 1000;

// Returns the registered "Background Definition" list only when it is an object-file list, because
// list indexes are written and read against that type. Otherwise it returns null, and the writer
// then records no definition.
CObjectFileArray* FindBackgroundList() {
    CVirtualArray* list = FindRegisteredList("Background Definition");
    return list != nullptr && list->IsObjectFileList() ? static_cast<CObjectFileArray*>(list) : nullptr;
}

// Declared ahead so the reader registration below can point at it. WriteBackgroundThemeToStream
// starts each block with this registration's marker, so the writer and this reader must keep the
// same payload order.
int ReadBackgroundThemeFromStream(CBlockStream& stream);
CBlockReaderFunction g_BackgroundThemeReader("!CBrickLayout::ApplyBackgroundThemeFromStream", 3,
                                             &ReadBackgroundThemeFromStream);

// The payload: the background definition (a list reference, or none), the colour as four bytes r, g, b, a, and
// the editing and start-music flags.
int ReadBackgroundThemeFromStream(CBlockStream& stream) {
    // The reads mirror the writer's order: the flag, an optional list index, four colour bytes,
    // then the two flags. Without a definition the index stays 0.
    bool hasDefinition = stream.ReadBool();
    int index = 0;
    if (hasDefinition) {
        CObjectFileArray* list = FindBackgroundList();
        if (list == nullptr) {
            stream.Fail(CJString("Improperly formatted network message"),
                        CJString("A background theme names a background definition, but this program has none."));
            return 0;
        }
        index = stream.ReadListIndex(*list);
        // A negative index means the list reference was not accepted, so nothing is applied and
        // the block answers 0.
        if (index < 0)
            return 0;
    }
    uint8_t rgba[4] = {};
    // Stops at the first missing colour byte and fails the stream, so a short block never applies
    // a half-read colour.
    for (uint8_t& channel : rgba)
        if (!stream.ReadByte(channel)) {
            stream.Fail(CJString("Improperly formatted network message"),
                        CJString("A background theme ends before its colour."));
            return 0;
        }
    const bool editing = stream.ReadBool();
    const bool startMusic = stream.ReadBool();
    // With no playfield or no current round, ApplyBackground gets no level, so no music picker is
    // consulted.
    CPlayfield* playfield = GetPlayfield();
    CBrickLayout::ApplyBackground(playfield != nullptr ? playfield->GetCurrentRound() : nullptr,
                                  CColor(rgba[0], rgba[1], rgba[2], rgba[3]), index, editing, startMusic);
    return 1;
}

} // namespace

void CBrickLayout::WriteBackgroundThemeToStream(CBlockStream& stream, const CColor& colour, int backgroundIndex,
                                                bool editing, bool startMusic) {
    stream.WriteMarker(&g_BackgroundThemeReader, 0);
    CObjectFileArray* list = FindBackgroundList();
    // Index 0 is written as "no definition", as is any index outside the list or a missing list,
    // and the reader then applies index 0. For example, index 5 with a list of 3 entries writes
    // false.
    const bool hasDefinition = list != nullptr && backgroundIndex > 0 && backgroundIndex < list->GetCount();
    stream.WriteBool(hasDefinition);
    if (hasDefinition)
        stream.WriteListIndex(backgroundIndex, *list);
    stream.WriteByte(colour.m_Red);
    stream.WriteByte(colour.m_Green);
    stream.WriteByte(colour.m_Blue);
    stream.WriteByte(colour.m_Alpha);
    stream.WriteBool(editing);
    stream.WriteBool(startMusic);
}

const CColor& CBrickLayout::GetBackgroundColorForCanvas() const {
    // Caches the "Canvas" entry's index across all levels on the first call. -2 means not looked
    // up yet; -1 means there is no list or no such entry, and then every level answers its blank
    // colour.
    static int s_CanvasIndex = -2;
    if (s_CanvasIndex == -2) {
        CObjectFileArray* list = FindBackgroundList();
        s_CanvasIndex = list != nullptr ? list->Find("Canvas") : -1;
    }
    return s_CanvasIndex >= 0 && m_BackgroundType == s_CanvasIndex ? m_CanvasColor : m_BlankBackgroundColor;
}

void CBrickLayout::ApplyBackground(CBrickLayout* level, const CColor& colour, int backgroundIndex, bool editing,
                                   bool startMusic) {
    CBackgroundDefinitionList& definitions = GetBackgroundDefinitionList();
    // An empty definition list or a negative index leaves no definition. The playfield still gets
    // the colour, but no bricks or creatures are made.
    CBackgroundDefinition* definition =
        definitions.GetCount() > 0 && backgroundIndex >= 0 ? definitions.GetAt(backgroundIndex) : nullptr;
    CMusicMixerData* music = nullptr;
    // Music is chosen only for a given level whose music object is a CMusicPicker, which picks
    // mixer data for this definition.
    if (level != nullptr && definition != nullptr && level->m_MusicToPlay != nullptr &&
        level->m_MusicToPlay->IsKindOf(CMusicPicker::SGetClassInfo()))
        music = static_cast<CMusicPicker*>(level->m_MusicToPlay)->GetMixerData(definition);
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    playfield->SetBackground(colour, definition, music, startMusic);
    if (definition == nullptr)
        return;
    // While editing, accessories appear only if the game feature allows it.
    if (editing && !QueryGameFeature("See Background Accessories While Editing"))
        return;
    // Every-level bricks are added only in play. Each prototype is duplicated and given a new
    // layered sprite, which stays hidden until the brick layer when the brick is not shown before
    // it. Null prototypes and failed copies are skipped.
    if (!editing) {
        CSpriteList& bricks = playfield->GetBricks();
        for (CBrickBase* prototype : definition->m_EveryLevelBricks) {
            if (prototype == nullptr)
                continue;
            CObject* copy = prototype->Duplicate();
            if (copy == nullptr)
                continue;
            auto* brick = static_cast<CBrickBase*>(copy);
            auto* sprite = new CLayeredSprite;
            brick->AttachSprite(sprite);
            if (!brick->IsShownBeforeBrickLayer())
                sprite->SetVisible(false);
            bricks.Append(sprite);
        }
    }
    GenerateBackgroundCreatures(definition);
}

void CBrickLayout::RegenerateBackgroundCreatures(int backgroundIndex) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    // Emptying all layer lists first keeps repeated calls from stacking creatures. Bricks are
    // untouched.
    for (int i = 0; i < CPlayfield::kLayerListCount; ++i)
        playfield->GetLayerList(i).DeleteAll();
    CBackgroundDefinitionList& definitions = GetBackgroundDefinitionList();
    if (definitions.GetCount() > 0 && backgroundIndex >= 0)
        GenerateBackgroundCreatures(definitions.GetAt(backgroundIndex));
}

void CBrickLayout::GenerateBackgroundCreatures(CBackgroundDefinition* definition) {
    CPlayfield* playfield = GetPlayfield();
    CBrickLayoutServices& services = GetBrickLayoutServices();
    // Without a detail hook the level counts as full detail, 2. Any other level makes no
    // creatures.
    const int detail = services.m_GetBackgroundDetailLevel != nullptr ? services.m_GetBackgroundDetailLevel() : 2;
    if (playfield == nullptr || definition == nullptr || detail != 2)
        return;
    for (CBackgroundSpriteGenerator& generator : definition->m_SpriteGenerators) {
        if (generator.m_Type == nullptr || generator.m_Layer < 0 || generator.m_Layer > 3)
            continue;
        // The layer order is reversed: generator layer 0 goes to list 3, and layer 3 goes to list
        // 0.
        CSpriteList& list = playfield->GetLayerList(3 - generator.m_Layer);
        // A definition from a downloaded level set must not make the start run away.
        const uint32_t count = std::min(generator.m_Count, kMaxGeneratedSprites);
        // The count is capped, so an m_Count of 5000 makes 1000 creatures.
        for (uint32_t i = 0; i < count; ++i) {
            CObject* copy = generator.m_Type->Duplicate();
            if (copy == nullptr)
                continue;
            auto* sprite = new CLayeredSprite;
            // Each creature is a fresh sprite flagged like the playfield's effect sprites and
            // driven by a copy of the generator's type as its AI.
            sprite->m_Flags |= kSpriteEffect;
            sprite->AddAI(static_cast<CSpriteAI*>(copy));
            list.Append(sprite);
        }
    }
}
