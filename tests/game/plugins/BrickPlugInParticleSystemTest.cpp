// The particle-system plug-in: one running copy per brick held by the first root-level plug-in, switched by every
// other such plug-in of the brick, stepped and drawn with the brick; list values past the end make nothing.
#include "game/plugins/BrickPlugInParticleSystem.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Sprite.h"
#include "game/scenery/ParticleSystem.h"

#include <gtest/gtest.h>

// The smallest concrete brick these tests need: a fixed kind name, not needed to finish a level,
// and the plain object class standing in for its style sheet class.
class CParticleTestBrick : public CBrickBase {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CJString GetKindDisplayName() const override { return CJString("Particle Test"); }
    bool IsRequiredToFinishLevel() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() const override { return CObject::SGetClassInfo(); }
};

// Registers the test brick with CBrickBase as its parent class, so it is treated as a brick.
IMPLEMENT_CLASS_INFO(CParticleTestBrick, CBrickBase::SGetClassInfo(), 0.0f, false, nullptr);

namespace {

// Two templates in the list: a burst of 3 and a burst of 7, both at the system's position.
int Template(int which) {
    // The lambda runs once per process, so the shared sequence and particle system lists get the
    // two templates only once, however often Template is called. s_First keeps the index of the
    // first one, and Template(1) relies on the second being added right after it.
    static const int s_First = [] {
        // The blur sequence is added only when the list lacks it, with a single 2x2, 32-bit frame,
        // so repeated setup never adds a duplicate.
        if (GetSequenceList().Find("ParticleBasicBlur") == -1) {
            auto* sequence = new CSequence;
            auto* frame = new CFrame;
            frame->AllocateAndBuildRows(2, 2, 32);
            sequence->AppendFrame(frame, false, false);
            GetSequenceList().AddObject(sequence, CJString("ParticleBasicBlur"));
        }
        int first = -1;
        for (float burst : {3.0f, 7.0f}) {
            auto* system = new CParticleSystem;
            system->SetDefaults();
            // With a generation time of 0, the per-second count acts as a one-off burst, which
            // gives the live counts of 3 and 7 that the tests check.
            system->m_HowLongToGenerate = 0.0f;
            system->m_EmitFrom = CParticleSystem::kSystemPosition;
            // The count arrays are resized through the class's reflected array properties before
            // element 0 is written.
            auto* counts =
                static_cast<CArrayPropertyBase*>(CParticleSystem::SGetClassInfo()->FindProperty("Generate Counts"));
            counts->SetCount(system, 1);
            system->m_NumberToGenerateEachSecondArray[0] = burst;
            auto* definitions = static_cast<CArrayPropertyBase*>(
                CParticleSystem::SGetClassInfo()->FindProperty("Particle Definitions"));
            definitions->SetCount(system, 1);
            // The resized definition slot may still be empty, so a definition is created only
            // then.
            if (system->m_pParticleDefinitionArray[0] == nullptr)
                system->m_pParticleDefinitionArray[0] = new CParticleDefinition;
            system->m_pParticleDefinitionArray[0]->SetDefaults();
            // A time to live of 5 keeps every particle of the burst alive through the single
            // update the tests run.
            system->m_pParticleDefinitionArray[0]->m_TimeToLive = 5.0f;
            // Bursts below 5 are named "Three" and the others "Seven".
            const int index = GetParticleSystemArray().AddObject(system, CJString(burst < 5 ? "Three" : "Seven"));
            if (first < 0)
                first = index;
        }
        return first;
    }();
    return s_First + which;
}

// Defaults are set first, so the template index given here is not overwritten.
CBrickPlugInParticleSystem* PlugIn(int templateIndex) {
    auto* plugIn = new CBrickPlugInParticleSystem;
    plugIn->SetDefaults();
    plugIn->m_ParticleSystem = templateIndex;
    return plugIn;
}

} // namespace

TEST(BrickPlugInParticleSystemTest, OneRunningCopyPerBrickSwitchedByEachStart) {
    CParticleTestBrick brick;
    CSprite sprite;
    // The sprite placed at (120, 80) is where the running copy takes its position, as the x check
    // below shows.
    brick.m_pSprite = &sprite;
    sprite.SetPosition(120, 80);
    // The list is attached before plug-ins are added, so each added plug-in gets the brick as its
    // owner.
    brick.m_PlugIns.AttachToBrick(&brick);
    CBrickPlugInParticleSystem* first = PlugIn(Template(0));
    CBrickPlugInParticleSystem* second = PlugIn(Template(1));
    brick.m_PlugIns.AddPlugIn(first);
    brick.m_PlugIns.AddPlugIn(second);
    // The first update starts both plug-ins in list order. first makes the running copy from
    // "Three". second then finds first as the root-level holder and switches it to "Seven", so
    // first now holds Template(1) with 7 live particles, and second holds no copy.
    brick.Update(&sprite, 0);
    // Both started in order: the second switched the first's copy to its own template.
    ASSERT_NE(first->GetRunningCopy(), nullptr);
    EXPECT_EQ(second->GetRunningCopy(), nullptr);
    EXPECT_EQ(first->m_ParticleSystem, Template(1));
    EXPECT_EQ(first->GetRunningCopy()->GetSettings(), GetParticleSystemArray().GetAt(Template(1)));
    EXPECT_EQ(first->GetRunningCopy()->GetLiveCount(), 7);
    EXPECT_FLOAT_EQ(first->GetRunningCopy()->GetPosition().x, 120.0f);

    // The 200x200 frame contains the point (120, 80). Drawing is only run, not checked.
    CFrame frame;
    frame.AllocateAndBuildRows(200, 200, 32);
    CPlugInDrawContext context;
    context.m_pPlayFrame = &frame;
    brick.m_PlugIns.Draw(&context);
    // Cleared before the locals are destroyed; sprite is destroyed before brick, the reverse of
    // their declaration order.
    sprite.m_AI = nullptr;
}

TEST(BrickPlugInParticleSystemTest, ANestedPlugInAddsOneAtTheRootAndAValuePastTheEndMakesNothing) {
    CParticleTestBrick brick;
    CSprite sprite;
    brick.m_pSprite = &sprite;
    brick.m_PlugIns.AttachToBrick(&brick);
    auto* group = new CBrickPlugInSimultaneous;
    brick.m_PlugIns.AddPlugIn(group);
    CBrickPlugInParticleSystem* nested = PlugIn(Template(0));
    group->AddPlugIn(nested);
    brick.Update(&sprite, 0);
    // With false the call only looks for an existing plug-in; on a brick with none it returns
    // null, as the check on other shows.
    auto* root = CBrickPlugInParticleSystem::FindOrAddParticleSystemPlugIn(&brick, false);
    ASSERT_NE(root, nullptr);
    // Starting the nested plug-in added a separate root-level plug-in, and that one holds the
    // running copy of "Three".
    EXPECT_NE(root, nested);
    ASSERT_NE(root->GetRunningCopy(), nullptr);
    EXPECT_EQ(root->GetRunningCopy()->GetLiveCount(), 3);
    EXPECT_EQ(nested->GetRunningCopy(), nullptr);

    CParticleTestBrick other;
    // An index equal to the count is one past the last template, so nothing is attached and no
    // plug-in is added, as the next line confirms.
    EXPECT_EQ(CBrickPlugInParticleSystem::AttachParticleSystem(&other, GetParticleSystemArray().GetCount()), nullptr);
    EXPECT_EQ(CBrickPlugInParticleSystem::FindOrAddParticleSystemPlugIn(&other, false), nullptr);
    EXPECT_EQ(CBrickPlugInParticleSystem::AttachParticleSystem(nullptr, Template(0)), nullptr);
    sprite.m_AI = nullptr;
}
