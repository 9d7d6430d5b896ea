// Tests of the particle generator description: its particle types travel through the object file form and
// become the list the spark bursts read, with their sequences and weights.
#include "game/scenery/ParticleGeneratorInfo.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns the index of the sequence with this name. A one-frame 4 x 4 sequence is added only when
// the list lacks that name, so a second run in the same process reuses the entry instead of adding
// a duplicate.
int AddSequenceNamed(const char* name) {
    int index = GetSequenceList().Find(name);
    if (index >= 0)
        return index;
    auto* sequence = new CSequence;
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(4, 4, 32);
    sequence->AppendFrame(frame, false, false);
    return GetSequenceList().AddObject(sequence, CJString(name));
}

} // namespace

TEST(ParticleGeneratorInfo, ParticleTypesSurviveTheFileFormAndFeedTheBursts) {
    // The "!None" entry is added only when absent, and always before the two test sequences.
    if (GetSequenceList().Find("!None") == -1)
        GetSequenceList().AddObject(new CSequence, CJString("!None"));
    const int spark = AddSequenceNamed("Generator Test Spark");
    const int smoke = AddSequenceNamed("Generator Test Smoke");

    CParticleGeneratorInfo generator;
    generator.SetDefaults();
    generator.m_Particles = 7;
    generator.m_ConeAngle = 1.25f;
    auto* types =
        static_cast<CArrayPropertyBase*>(CParticleGeneratorInfo::SGetClassInfo()->FindProperty("Particle Types"));
    ASSERT_NE(types, nullptr);
    // The array is resized through the "Particle Types" array property rather than directly, so
    // the class info creates the two entries that are then filled in.
    types->SetCount(&generator, 2);
    generator.m_ParticleTypeArray[0].m_ParticleType = spark;
    generator.m_ParticleTypeArray[0].m_Weight = 1;
    generator.m_ParticleTypeArray[1].m_ParticleType = smoke;
    generator.m_ParticleTypeArray[1].m_Weight = 3;

    size_t size = 0;
    // SaveToMemory allocates the block and reports its length in size. The block is handed back
    // with FreeMemoryBlock once the copy has been read from it.
    uint8_t* block = generator.SaveToMemory(size);
    ASSERT_NE(block, nullptr);
    std::unique_ptr<CObject> copy(CreateObjectFromMemory(block, size));
    FreeMemoryBlock(block);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->IsKindOf(CParticleGeneratorInfo::SGetClassInfo()));
    auto* read = static_cast<CParticleGeneratorInfo*>(copy.get());
    EXPECT_EQ(read->m_Particles, 7u);
    EXPECT_FLOAT_EQ(read->m_ConeAngle, 1.25f);
    // The copy is checked through m_ParticleTypes, the list built from the saved array, rather
    // than through m_ParticleTypeArray. Each entry holds the sequence index, the sequence object
    // found in the list at that index, and the weight as a float.
    ASSERT_EQ(read->m_ParticleTypes.GetCount(), 2u);
    EXPECT_EQ(read->m_ParticleTypes.GetAt(0).m_SequenceIndex, spark);
    EXPECT_EQ(read->m_ParticleTypes.GetAt(0).m_Sequence, GetSequenceList().GetAt(spark));
    EXPECT_EQ(read->m_ParticleTypes.GetAt(1).m_SequenceIndex, smoke);
    EXPECT_FLOAT_EQ(read->m_ParticleTypes.GetAt(1).m_Weight, 3.0f);
    // The weights 1 and 3 add up to 4.
    EXPECT_FLOAT_EQ(read->m_ParticleTypes.GetTotalWeight(), 4.0f);
}

TEST(ParticleGeneratorInfo, DefaultsAndTheirEditorForms) {
    CParticleGeneratorInfo generator;
    generator.SetDefaults();
    EXPECT_EQ(generator.m_Particles, 4u);
    EXPECT_FLOAT_EQ(generator.m_Velocity, 30.0f);
    // The default cone is a full turn in radians, which the editor shows below as 360 with the
    // units "Deg".
    EXPECT_FLOAT_EQ(generator.m_ConeAngle, 6.2831855f);
    EXPECT_FLOAT_EQ(generator.m_FadeOutFraction, 0.0f);
    CClassInfo* info = CParticleGeneratorInfo::SGetClassInfo();
    auto* velocity = static_cast<CFloatProperty*>(info->FindProperty("Velocity"));
    ASSERT_NE(velocity, nullptr);
    EXPECT_FLOAT_EQ(velocity->GetMin(), 0.0f);
    EXPECT_FLOAT_EQ(velocity->GetMax(), 99999.0f);
    auto* cone = static_cast<CFloatProperty*>(info->FindProperty("Cone Angle"));
    ASSERT_NE(cone, nullptr);
    EXPECT_NEAR(cone->GetShownValue(&generator), 360.0, 0.01);
    EXPECT_STREQ(cone->GetUnitsText().GetText(), "Deg");
    generator.m_FadeOutFraction = 0.25f;
    auto* fade = static_cast<CFloatProperty*>(info->FindProperty("Fraction Of Life Spent Fading Out"));
    ASSERT_NE(fade, nullptr);
    // The fade fraction is stored from 0 to 1 and shown as a percentage, so 0.25 appears as 25.
    EXPECT_NEAR(fade->GetShownValue(&generator), 25.0, 1e-4);

    CParticleType type;
    type.SetDefaults();
    EXPECT_EQ(type.m_Weight, 10u);
    // After "Weight" a field without a name that is neither saved nor shown.
    CClassInfo* typeInfo = CParticleType::SGetClassInfo();
    // The properties are counted from the end, so properties declared before "Weight" cannot shift
    // these checks. At least three must exist.
    const size_t count = typeInfo->GetPropertyCount();
    ASSERT_GE(count, 3u);
    EXPECT_STREQ(typeInfo->GetProperty(count - 2)->GetName().GetText(), "Weight");
    CProperty* scratch = typeInfo->GetProperty(count - 1);
    EXPECT_TRUE(scratch->GetName().IsEmpty());
    EXPECT_FALSE(scratch->IsSavedInText());
    EXPECT_FALSE(scratch->IsVisibleInEditor());
}
