// Brick information records, the "Brick Type" code table, and the "Brick Info" list of ".Brick" files.
#include "game/bricks/BrickInformation.h"

#include "engine/app/Audio.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NewFileOptions.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/VirtualArray.h"
#include "game/bricks/LevelList.h"
#include "game/bricks/NamedListProperty.h"

namespace {

// Each row pairs a brick-type code with its display text, and the codes run 0 to 19 in order. The
// final row has a null name and ends the table. GetBrickTypeCodeTable wraps these rows once.
const CCodeTableRow kBrickTypeRows[] = {{0, "Normal", nullptr},
                                        {1, "Power Up", nullptr},
                                        {2, "Obstacle", nullptr},
                                        {3, "Indestructible", nullptr},
                                        {4, "Indestructible Top", nullptr},
                                        {5, "Indestructible Bottom", nullptr},
                                        {6, "Exploding", nullptr},
                                        {7, "3 Hit", nullptr},
                                        {8, "3 Hit Bottom", nullptr},
                                        {9, "3 Hit Top", nullptr},
                                        {10, "Off/On", nullptr},
                                        {11, "On/Off", nullptr},
                                        {12, "Detinator", nullptr},
                                        {13, "Push Away", nullptr},
                                        {14, "Nudge Up", nullptr},
                                        {15, "Nudge Down", nullptr},
                                        {16, "Nudge Left", nullptr},
                                        {17, "Nudge Right", nullptr},
                                        {18, "Brick Shredder", nullptr},
                                        {19, "Trapped Ball", nullptr},
                                        {0, nullptr, nullptr}};

CPolygon2D MakeDefaultCollisionPolygon() {
    CPolygon2D polygon;
    polygon.SetPoint(-15.75f, -8.75f, -1);
    polygon.SetPoint(15.75f, -8.75f, -1);
    polygon.SetPoint(15.75f, 8.75f, -1);
    polygon.SetPoint(-15.75f, 8.75f, -1);
    polygon.Close();
    return polygon;
}

// This is the registration callback given to IMPLEMENT_CLASS_INFO below. Each property binds a
// named field to a CBrickInfo member, together with the list it picks from and, where one is
// given, its default.
void RegisterBrickInfo() {
    CClassInfo* info = CBrickInfo::SGetClassInfo();
    // The type is stored as a code from the "Brick Type" table and defaults to "Normal", code 0,
    // which matches the member initializer.
    info->AddProperty(new CListProperty("Brick Type", PROPERTY_MEMBER(CBrickInfo, m_BrickType), GetBrickTypeCodeTable(),
                                        kPropertyNormal, "Normal"));
    info->AddProperty(
        new CListProperty("Primary Sequence", PROPERTY_MEMBER(CBrickInfo, m_PrimarySequence), &GetSequenceList()));
    // The optional sequences default to the text "!None" rather than to an entry of the sequence
    // list.
    info->AddProperty(new CListProperty("Sequence 2", PROPERTY_MEMBER(CBrickInfo, m_Sequence2), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty("Sequence 3", PROPERTY_MEMBER(CBrickInfo, m_Sequence3), &GetSequenceList(),
                                        kPropertyNormal, "!None"));
    info->AddProperty(new CListProperty("Destroyed Seq", PROPERTY_MEMBER(CBrickInfo, m_DestroyedSequence),
                                        &GetSequenceList(), kPropertyNormal, "!None"));
    // Of the three sounds, only the destroyed sound has a default file name. The other two keep
    // the member's initial 0.
    info->AddProperty(new CListProperty("Destroyed Sound", PROPERTY_MEMBER(CBrickInfo, m_DestroyedSound),
                                        &GetAudioArray(), kPropertyNormal, "Pop Brick.wav"));
    info->AddProperty(new CListProperty("Indestructible Sound", PROPERTY_MEMBER(CBrickInfo, m_IndestructibleSound),
                                        &GetAudioArray()));
    info->AddProperty(
        new CListProperty("Damaged Sound", PROPERTY_MEMBER(CBrickInfo, m_DamagedSound), &GetAudioArray()));
    // The score defaults to 3, the same value the header's initializer gives m_ScoreValue.
    info->AddProperty(
        new CIntProperty("Score Value", PROPERTY_MEMBER(CBrickInfo, m_ScoreValue), kPropertyNormal, 3, nullptr, 0, 0));
    info->AddProperty(new CNamedListProperty("Particles/Break Particle Gen",
                                             PROPERTY_MEMBER(CBrickInfo, m_BreakParticleGen), "Particle Generators"));
    // The particle types are objects of the scenery's classes, read by name; the editors do not show them.
    info->AddProperty(new CPropertyArrayProperty(
        "Particles/Break Particle Types", PROPERTY_ARRAY_MEMBER(CBrickInfo, m_BreakParticleTypes), true,
        new CPObjectProperty("Particle Type", 0, sizeof(CObject*), 0, CObject::SGetClassInfo()), kPropertyHidden,
        nullptr));
    // This is static so the pointer passed as the property's default stays valid after
    // registration returns. It is built only on the first call.
    static const CPolygon2D polygon = MakeDefaultCollisionPolygon();
    info->AddProperty(new CPolygon2DProperty("Collision Polygon", PROPERTY_MEMBER(CBrickInfo, m_CollisionPolygon),
                                             kPropertyNormal, &polygon));
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickInfo, CObject::SGetClassInfo(), 1.0f, false, RegisterBrickInfo);

// The property members are constructed from the class info first, so SetDefaults has registered
// members to fill. The destructor tears them down through the same class info.
CBrickInfo::CBrickInfo() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickInfo::~CBrickInfo() {
    DestroyPropertyMembers(SGetClassInfo());
}

// A function-local static: it is built from kBrickTypeRows on the first call, and every call
// returns the same pointer.
CCodeTableList* GetBrickTypeCodeTable() {
    static CCodeTableList table(kBrickTypeRows);
    return &table;
}

// Returns -1 for null options or for a name IsSafeItemName rejects, and only then hands over to
// the template's Duplicate. The name checked is m_ResultPath when that is not empty, otherwise
// m_Name.
int CBrickInfoList::Duplicate(CNewFileOptionsCObject* options) {
    if (options == nullptr)
        return -1;
    const CJString& name = options->m_ResultPath.IsNotEmpty() ? options->m_ResultPath : options->m_Name;
    if (!IsSafeItemName(name))
        return -1;
    return CObjectArrayTemplate<CBrickInfo, CBrickInfoExtension>::Duplicate(options);
}

// One list shared by every caller, constructed on the first call.
CBrickInfoList& GetBrickInfoList() {
    static CBrickInfoList list;
    return list;
}
