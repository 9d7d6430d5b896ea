// The particle generator's class record and the particle types' total weight.
#include "game/scenery/ParticleGeneratorInfo.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"

namespace {

void RegisterProperties() {
    CClassInfo* info = CParticleGeneratorInfo::SGetClassInfo();
    info->AddProperty(new CUintProperty("Particles", PROPERTY_MEMBER(CParticleGeneratorInfo, m_Particles),
                                        kPropertyNormal, 10, nullptr, 0, 0));
    info->AddProperty(new CFloatProperty("Velocity", "Pixels/Sec", PROPERTY_MEMBER(CParticleGeneratorInfo, m_Velocity),
                                         kPropertyNormal, 100.0f, nullptr, 0.0f, 10000.0f, 1.0));
    info->AddProperty(new CFloatProperty("Cone Angle", "Radians", PROPERTY_MEMBER(CParticleGeneratorInfo, m_ConeAngle),
                                         kPropertyNormal, 6.2831855f, nullptr, 0.0f, 6.2831855f, 0.01));
    info->AddProperty(new CFloatProperty("Fraction Of Life Spent Fading Out",
                                         PROPERTY_MEMBER(CParticleGeneratorInfo, m_FadeOutFraction), kPropertyNormal,
                                         0.5f, nullptr, 0.0f, 1.0f, 0.01));
}

} // namespace

float CParticleTypesList::GetTotalWeight() const {
    float total = 0.0f;
    for (const CParticleType& type : m_Types)
        total += type.m_Weight;
    return total;
}

IMPLEMENT_CLASS_INFO(CParticleGeneratorInfo, CObject::SGetClassInfo(), 1.0f, false, &RegisterProperties);

CParticleGeneratorInfo::CParticleGeneratorInfo() {
    ConstructPropertyMembers(SGetClassInfo());
}

CParticleGeneratorInfo::~CParticleGeneratorInfo() {
    DestroyPropertyMembers(SGetClassInfo());
}
