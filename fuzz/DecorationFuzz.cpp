// Reads arbitrary bytes as one object through a silent stream and renders what decorations and particles it
// holds: a decoration set is drawn twice into a screen-sized frame (the second time from its composite), hit and
// edited as the editor would; a single decoration is drawn, bounded and turned; a particle generator bursts into a
// playfield whose sparks are stepped and drawn; a particle system runs and draws for a second. Decorations and
// particle recipes come with shared levels and data, so whatever they hold must render within bounded time and
// memory.
#include "engine/files/ObjectStream.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "game/play/EffectSpriteAI.h"
#include "game/play/Playfield.h"
#include "game/play/SpriteList.h"
#include "game/scenery/Decal.h"
#include "game/scenery/DecorationSet.h"
#include "game/scenery/DecorationShape.h"
#include "game/scenery/ParticleGeneratorInfo.h"
#include "game/scenery/ParticleSystem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Naming every class links its registration into the program.
CClassInfo* const kClasses[] = {
    CDecorationSet::SGetClassInfo(),   CDecorationGroup::SGetClassInfo(),       CDecal::SGetClassInfo(),
    CDecorationShape::SGetClassInfo(), CParticleGeneratorInfo::SGetClassInfo(), CParticleType::SGetClassInfo(),
    CParticleSystem::SGetClassInfo(),  CParticleDefinition::SGetClassInfo(),    CEffectSpriteAI::SGetClassInfo()};

// Frames "A" to "C" for decal images and textures, sequences for particles (the definitions' default included).
void AddPictures() {
    static bool s_Added = false;
    if (s_Added)
        return;
    s_Added = true;
    const int sizes[][4] = {{8, 8, -4, -4}, {3, 5, 0, 0}, {16, 2, -8, -1}};
    const char* const frames[] = {"A", "B", "C"};
    GetFrameList().AddObject(new CFrame, CJString("!None"));
    GetSequenceList().AddObject(new CSequence, CJString("!None"));
    for (int i = 0; i < 3; ++i) {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(sizes[i][0], sizes[i][1], 32);
        frame->Fill(CColor(uint8_t(80 * i), 200, 90, uint8_t(120 + 60 * i)));
        frame->SetOffset(sizes[i][2], sizes[i][3]);
        GetFrameList().AddObject(frame, CJString(frames[i]));
    }
    for (const char* name : {"ParticleBasicBlur", "Spark", "UnderwaterBlueSmall"}) {
        auto* sequence = new CSequence;
        for (int i = 0; i < 3; ++i) {
            auto* frame = new CFrame;
            frame->AllocateAndBuildRows(4, 4, 32);
            frame->Fill(CColor(250, 250, uint8_t(40 * i), 255));
            frame->SetOffset(-2, -2);
            sequence->AppendFrame(frame, false, false);
        }
        GetSequenceList().AddObject(sequence, CJString(name));
    }
}

void RenderDecoration(CDecoration& decoration, CFrame& screen) {
    CDecorationDrawContext context;
    context.m_Target = &screen;
    decoration.Draw(context);
    CIntRect bounds;
    decoration.GetBounds(bounds);
    decoration.HitTest(CFPoint{100.0f, 100.0f});
    decoration.IsInRect(bounds);
    CDecorationOutlineContext outline;
    outline.m_Target = &screen;
    decoration.DrawEditorOutline(outline);
    decoration.Rotate(0.5f, CFPoint{400.0f, 300.0f});
    decoration.Scale(-1.5f, 0.5f, CFPoint{400.0f, 300.0f});
    decoration.Draw(context);
    decoration.ReleaseCache();
}

void RenderSet(CDecorationSet& set, CFrame& screen) {
    CDecorationDrawContext context;
    context.m_Target = &screen;
    set.Draw(context);
    set.Draw(context);
    set.HitTest(CFPoint{400.0f, 300.0f});
    std::vector<CDecoration*> found;
    CIntRect area;
    area.Set(0, 0, 800, 600);
    set.CollectMatching(found, area);
    if (set.GetCount() > 0 && set.GetAt(0) != nullptr)
        set.GetAt(0)->Move(3.0f, 2.0f);
    set.m_Opacity = 0.5f;
    set.Draw(context);
    set.ReleaseFrames();
}

void RenderGenerator(CParticleGeneratorInfo& generator, CFrame& screen) {
    generator.RebuildParticleTypes();
    static CPlayfield* s_Playfield = new CPlayfield;
    CSpriteList& sparks = s_Playfield->GetLayerList(CPlayfield::kForegroundLayer);
    for (int mode = 0; mode < 3; ++mode)
        s_Playfield->EmitSparks(CFPoint{400.0f, 300.0f}, mode, 20.0f, 10.0f, 1.0f, &generator, nullptr, nullptr,
                                nullptr, 1.0f, 2.0f);
    for (int step = 0; step < 30 && sparks.GetCount() > 0; ++step) {
        sparks.UpdateAll();
        sparks.DrawAll(&screen);
    }
    sparks.DeleteAll();
}

void RenderSystem(CParticleSystem& settings, CFrame& screen) {
    std::unique_ptr<CParticleSystem> running = CParticleSystem::MakeRunningCopy(&settings);
    running->SetPosition(400.0f, 300.0f);
    for (int step = 0; step < 60; ++step) {
        running->Update(0.016666668f);
        if (step % 20 == 0)
            running->Draw(&screen);
    }
    running->DrawEmitterIndicator(&screen);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kClasses;
    SetGameBitDepth(32);
    AddPictures();
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t*>(data), size, false), FILE_READ, true);
    stream.SetSilent(true);
    CObject* object = ReadObjectFromStream(stream);
    if (object == nullptr)
        return 0;
    static CFrame* s_Screen = [] {
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(800, 600, 32);
        return frame;
    }();
    if (object->IsKindOf(CDecorationSet::SGetClassInfo()))
        RenderSet(*static_cast<CDecorationSet*>(object), *s_Screen);
    else if (object->IsKindOf(CDecoration::SGetClassInfo()))
        RenderDecoration(*static_cast<CDecoration*>(object), *s_Screen);
    else if (object->IsKindOf(CParticleGeneratorInfo::SGetClassInfo()))
        RenderGenerator(*static_cast<CParticleGeneratorInfo*>(object), *s_Screen);
    else if (object->IsKindOf(CParticleSystem::SGetClassInfo()))
        RenderSystem(*static_cast<CParticleSystem*>(object), *s_Screen);
    delete object;
    return 0;
}
