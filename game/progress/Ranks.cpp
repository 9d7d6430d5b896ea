// The rank classes' properties in file order, and the rank lookup by experience points.
#include "game/progress/Ranks.h"

#include "engine/app/Audio.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Formula.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/play/ship/PlayerShipStyleSheet.h"

namespace {

// Each property added here is read and written under the quoted name; "Ship Style Sheet To Unlock"
// and "Ball To Unlock" hold indexes into the player ship style sheets and the sequence list.
void RegisterRank() {
    using C = CRank;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Name", PROPERTY_MEMBER(C, m_Name)));
    info->AddProperty(new CUintProperty("Experience Points", PROPERTY_MEMBER(C, m_ExperiencePoints), kPropertyNormal, 0,
                                        nullptr, 0, 0));
    info->AddProperty(new CListProperty("Ship Style Sheet To Unlock", PROPERTY_MEMBER(C, m_ShipStyleSheetToUnlock),
                                        &GetPlayerShipStyleSheetArray()));
    info->AddProperty(new CListProperty("Ball To Unlock", PROPERTY_MEMBER(C, m_BallToUnlock), &GetSequenceList()));
}

void RegisterRankImage() {
    using C = CFrameOverlayRankImage;
    CClassInfo* info = C::SGetClassInfo();
    // The rank is kept 0 based, as its units text says, and the plus-one formula is attached
    // before the property is added to the class.
    auto* rank = new CUintProperty("Rank", "0 based", PROPERTY_MEMBER(C, m_Rank), kPropertyNormal, 0, nullptr, 0, 0);
    rank->SetFormula(&g_PlusOneFormula);
    info->AddProperty(rank);
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
}

// PROPERTY_MEMBER expands into the three size_t arguments, which are passed through unchanged;
// every float made here steps by 0.1 with minimum and maximum of 0.
void AddSeconds(CClassInfo* info, const char* name, const char* units, size_t offset, size_t size, size_t ignored,
                float value) {
    info->AddProperty(
        new CFloatProperty(name, units, offset, size, ignored, kPropertyNormal, value, nullptr, 0.0f, 0.0f, 0.1));
}

void RegisterRanks() {
    using C = CRanks;
    CClassInfo* info = C::SGetClassInfo();
    CVirtualArray* audio = &GetAudioArray();
    CVirtualArray* sequences = &GetSequenceList();
    // The ranks are owned CRank objects kept in file order, and GetRankIndexForXP relies on that
    // order having ascending points.
    info->AddProperty(
        new CPropertyArrayProperty("Ranks", PROPERTY_ARRAY_MEMBER(C, m_Ranks), false,
                                   new CPObjectProperty("Rank", 0, sizeof(CObject*), 0, CRank::SGetClassInfo(),
                                                        kPropertyNormal, CRank::SGetClassInfo()),
                                   kPropertyNormal, nullptr));
    info->AddProperty(new CUintProperty("XP For Completing Level", "XP", PROPERTY_MEMBER(C, m_XPForCompletingLevel),
                                        kPropertyNormal, 5, nullptr, 0, 0));
    info->AddProperty(new CUintProperty("XP For Getting Rings", "XP", PROPERTY_MEMBER(C, m_XPForGettingRings),
                                        kPropertyNormal, 5, nullptr, 0, 0));
    info->AddProperty(new CListProperty("Display/End Of Level Xp Display", PROPERTY_MEMBER(C, m_EndOfLevelXpDisplay),
                                        &GetFrameOverlayOptionsList()));
    info->AddProperty(new CFloatProperty("Display/Opacity Of Past Rank Icon",
                                         PROPERTY_MEMBER(C, m_OpacityOfPastRankIcon), kPropertyNormal, 0.6f, nullptr,
                                         0.0f, 1.0f, 0.05));
    AddSeconds(info, "Display/Time Before Counting Begins", "Seconds", PROPERTY_MEMBER(C, m_TimeBeforeCountingBegins),
               3.5f);
    AddSeconds(info, "Display/Time Between Points Counted", "Seconds", PROPERTY_MEMBER(C, m_TimeBetweenPointsCounted),
               0.75f);
    info->AddProperty(new CListProperty("Display/Point Counted Sound", PROPERTY_MEMBER(C, m_PointCountedSound), audio));
    info->AddProperty(
        new CListProperty("Display/Ship Unlocked Sequence", PROPERTY_MEMBER(C, m_ShipUnlockedSequence), sequences));
    info->AddProperty(
        new CListProperty("Display/Ball Unlocked Sequence", PROPERTY_MEMBER(C, m_BallUnlockedSequence), sequences));
    info->AddProperty(
        new CListProperty("Display/Ship Or Ball Unlocked Audio", PROPERTY_MEMBER(C, m_ShipOrBallUnlockedAudio), audio));
    // Both pre-unlocked lists hold list indexes (ship style sheets, then sequences), not objects.
    info->AddProperty(new CPropertyArrayProperty(
        "PreUnlocked Ships", PROPERTY_ARRAY_MEMBER(C, m_PreUnlockedShips), false,
        new CListProperty("PreUnlocked Ship", 0, sizeof(int32_t), 0, &GetPlayerShipStyleSheetArray()), kPropertyNormal,
        nullptr));
    info->AddProperty(new CPropertyArrayProperty(
        "PreUnlocked Balls", PROPERTY_ARRAY_MEMBER(C, m_PreUnlockedBalls), false,
        new CListProperty("PreUnlocked Ball", 0, sizeof(int32_t), 0, sequences), kPropertyNormal, nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CRank, CObject::SGetClassInfo(), 1.0f, false, RegisterRank);
IMPLEMENT_CLASS_INFO(CRanks, CObject::SGetClassInfo(), 1.0f, false, RegisterRanks);
IMPLEMENT_CLASS_INFO(CFrameOverlayRankImage, CFrameOverlay::SGetClassInfo(), 1.0f, false, RegisterRankImage);

// Shifts the stored position by the offset; the overlay has no other geometry to move.
void CFrameOverlayRankImage::Move(int dx, int dy) {
    m_Position.x += dx;
    m_Position.y += dy;
}

CRank::CRank() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRank::~CRank() {
    DestroyPropertyMembers(SGetClassInfo());
}

CRanks::CRanks() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRanks::~CRanks() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Negative indexes are refused as well, so GetNextRankForXP can pass index + 1 without checking.
CRank* CRanks::GetRank(int index) const {
    return index >= 0 && index < m_Ranks.GetCount() ? m_Ranks.m_Data[index] : nullptr;
}

// Rank 0's own points are never compared, so it is held at any points. For ranks needing 0, 100
// and 250 points, 120 points stops at rank 2 (250 > 120) and gives 1, while 300 points passes
// every rank and gives 2. A null rank is skipped instead of ending the search.
int CRanks::GetRankIndexForXP(uint32_t points) const {
    const int count = m_Ranks.GetCount();
    // An empty ladder gives -1 and a single rank gives 0.
    if (count <= 1)
        return count - 1;
    for (int i = 1; i < count; ++i) {
        const CRank* rank = m_Ranks.m_Data[i];
        if (rank != nullptr && rank->m_ExperiencePoints > points)
            return i - 1;
    }
    return count - 1;
}

CRank* CRanks::GetRankForXP(uint32_t points) const {
    return GetRank(GetRankIndexForXP(points));
}

// On an empty ladder the index is -1, so the result is null; at the top, index + 1 equals the
// count and GetRank returns null.
CRank* CRanks::GetNextRankForXP(uint32_t points) const {
    const int index = GetRankIndexForXP(points);
    return index >= 0 ? GetRank(index + 1) : nullptr;
}

CRanks* GetRanks() {
    // The named reference is built on the first call only, and every later call asks it for the
    // object again.
    static CGeneralObjectReference s_Ranks("Ranks");
    return s_Ranks.GetAs<CRanks>();
}
