// The particle generator's class record and the particle types' total weight.
#include "game/scenery/ParticleGeneratorInfo.h"

#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Formula.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"

namespace {

// Adds CParticleType's three properties to its class record. IMPLEMENT_CLASS_INFO below passes it
// in as the class's registration function.
void RegisterParticleType() {
    CClassInfo* info = CParticleType::SGetClassInfo();
    // Ties m_ParticleType to a position in the global sequence list. MakeParticleTypeEntry later
    // turns that index into a sequence pointer.
    info->AddProperty(
        new CListProperty("Particle Type", PROPERTY_MEMBER(CParticleType, m_ParticleType), &GetSequenceList()));
    // The default of 10 matches the header's initializer for m_Weight.
    info->AddProperty(
        new CUintProperty("Weight", PROPERTY_MEMBER(CParticleType, m_Weight), kPropertyNormal, 10, nullptr, 0, 0));
    // A field without a name, neither saved nor shown: it holds nothing persistent.
    info->AddProperty(
        new CUintProperty("", PROPERTY_MEMBER(CParticleType, m_Scratch), kPropertyDebug, 0, nullptr, 0, 0));
}

// Adds the generator's editable fields to its class record. The defaults given here match the
// header's initializers: 4 particles, 30 pixels per second, a full turn of cone, and no fade.
void RegisterProperties() {
    CClassInfo* info = CParticleGeneratorInfo::SGetClassInfo();
    info->AddProperty(new CUintProperty("Particles", PROPERTY_MEMBER(CParticleGeneratorInfo, m_Particles),
                                        kPropertyNormal, 4, nullptr, 0, 0));
    info->AddProperty(new CFloatProperty("Velocity", "Pixels/Sec", PROPERTY_MEMBER(CParticleGeneratorInfo, m_Velocity),
                                         kPropertyNormal, 30.0f, nullptr, 0.0f, 99999.0f, 1.0));
    // Stored in radians, edited in degrees.
    auto* cone = new CFloatProperty("Cone Angle", "Deg", PROPERTY_MEMBER(CParticleGeneratorInfo, m_ConeAngle),
                                    kPropertyNormal, 6.2831855f, nullptr, 0.0f, 6.2831855f, 0.01);
    // The formula changes only how the value is shown. A stored 3.1415927 shows as 180, and the
    // default 6.2831855 shows as 360.
    cone->SetFormula(&g_RadiansToDegreesFormula);
    info->AddProperty(cone);
    auto* fade = new CFloatProperty("Fraction Of Life Spent Fading Out", "%",
                                    PROPERTY_MEMBER(CParticleGeneratorInfo, m_FadeOutFraction), kPropertyNormal, 0.0f,
                                    nullptr, 0.0f, 0.0f, 0.01);
    // The value is shown as a percent, so a stored 0.25 reads as 25 %.
    fade->SetFormula(&g_FractionToPercentFormula);
    info->AddProperty(fade);
    // Only this array is a registered property, so it is the only part of the particle types that
    // is loaded. m_ParticleTypes is not registered and has to be rebuilt from it after loading.
    info->AddProperty(new CObjectArrayProperty("Particle Types",
                                               PROPERTY_ARRAY_MEMBER(CParticleGeneratorInfo, m_ParticleTypeArray),
                                               false, OBJECT_ARRAY_ELEMENT(CParticleType), kPropertyNormal, nullptr));
}

} // namespace

// Sums the float weights of the entries already built in m_Types. Weights 10, 10 and 20 give 40.
// An empty list gives 0.
float CParticleTypesList::GetTotalWeight() const {
    float total = 0.0f;
    for (const CParticleTypeEntry& type : m_Types)
        total += type.m_Weight;
    return total;
}

// Registers CParticleType under CObject, with RegisterParticleType adding its properties.
IMPLEMENT_CLASS_INFO(CParticleType, CObject::SGetClassInfo(), 1.0f, false, &RegisterParticleType);

// Sets up the members registered in the class record. The destructor's DestroyPropertyMembers call
// is its counterpart.
CParticleType::CParticleType() {
    ConstructPropertyMembers(SGetClassInfo());
}

CParticleType::~CParticleType() {
    DestroyPropertyMembers(SGetClassInfo());
}

IMPLEMENT_CLASS_INFO(CParticleGeneratorInfo, CObject::SGetClassInfo(), 1.0f, false, &RegisterProperties);

CParticleGeneratorInfo::CParticleGeneratorInfo() {
    ConstructPropertyMembers(SGetClassInfo());
}

CParticleGeneratorInfo::~CParticleGeneratorInfo() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The base class finishes loading first, so m_ParticleTypeArray holds the file's entries before
// they are converted. Without the rebuild, m_ParticleTypes would stay empty.
void CParticleGeneratorInfo::AfterLoad(CUntypedCObjectPointer* owner) {
    CObject::AfterLoad(owner);
    RebuildParticleTypes();
}

// Clearing first means that calling this again replaces the entries instead of appending
// duplicates. The entries keep the array's order.
void CParticleGeneratorInfo::RebuildParticleTypes() {
    m_ParticleTypes.m_Types.clear();
    for (const CParticleType& type : m_ParticleTypeArray)
        m_ParticleTypes.Add(MakeParticleTypeEntry(type));
}

// Fills in the weight and the sequence index for every file entry, including invalid ones. A bad
// index leaves m_Sequence null while m_SequenceIndex keeps the raw value, so index 0 gives a null
// sequence with index 0, not -1.
CParticleTypeEntry MakeParticleTypeEntry(const CParticleType& type) {
    CParticleTypeEntry entry;
    entry.m_SequenceIndex = type.m_ParticleType;
    // Index 0 counts as none, like negative and past-the-end indices. With 5 sequences, index 3
    // resolves to GetAt(3), while 5 gives null.
    entry.m_Sequence = type.m_ParticleType > 0 && type.m_ParticleType < GetSequenceList().GetCount()
                           ? GetSequenceList().GetAt(type.m_ParticleType)
                           : nullptr;
    entry.m_Weight = static_cast<float>(type.m_Weight);
    return entry;
}
