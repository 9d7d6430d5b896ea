// Tests of the particle generator description: its particle types travel through the object file form and
// become the list the spark bursts read, with their sequences and weights.
#include "game/scenery/ParticleGeneratorInfo.h"

#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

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
    types->SetCount(&generator, 2);
    generator.m_ParticleTypeArray[0].m_ParticleType = spark;
    generator.m_ParticleTypeArray[0].m_Weight = 1.0f;
    generator.m_ParticleTypeArray[1].m_ParticleType = smoke;
    generator.m_ParticleTypeArray[1].m_Weight = 3.0f;

    size_t size = 0;
    uint8_t* block = generator.SaveToMemory(size);
    ASSERT_NE(block, nullptr);
    std::unique_ptr<CObject> copy(CreateObjectFromMemory(block, size));
    FreeMemoryBlock(block);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->IsKindOf(CParticleGeneratorInfo::SGetClassInfo()));
    auto* read = static_cast<CParticleGeneratorInfo*>(copy.get());
    EXPECT_EQ(read->m_Particles, 7u);
    EXPECT_FLOAT_EQ(read->m_ConeAngle, 1.25f);
    ASSERT_EQ(read->m_ParticleTypes.GetCount(), 2u);
    EXPECT_EQ(read->m_ParticleTypes.GetAt(0).m_SequenceIndex, spark);
    EXPECT_EQ(read->m_ParticleTypes.GetAt(0).m_Sequence, GetSequenceList().GetAt(spark));
    EXPECT_EQ(read->m_ParticleTypes.GetAt(1).m_SequenceIndex, smoke);
    EXPECT_FLOAT_EQ(read->m_ParticleTypes.GetAt(1).m_Weight, 3.0f);
    EXPECT_FLOAT_EQ(read->m_ParticleTypes.GetTotalWeight(), 4.0f);
}
