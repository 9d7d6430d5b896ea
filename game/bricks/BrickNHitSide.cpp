// The N-hit-side brick's counted, partial and edge hits, its composed kind name, and its style sheet.
#include "game/bricks/BrickNHitSide.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/VirtualArray.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/PlayScreenTexts.h"

#include <algorithm>

namespace {

// GetKindDisplayName replaces the bracketed keys of these texts with the count and edge names it
// composes.
const CLocalizedString g_HitCountText("%d[HitCount] Hit", "An N-hit-side brick kind: the hits it takes");
const CLocalizedString g_IndestructibleEdgeText("Indestructible %s[EdgeName]",
                                                "An N-hit-side brick kind: its protected edges");
const CLocalizedString g_TopText("Top", "The top edge of a brick");
const CLocalizedString g_BottomText("Bottom", "The bottom edge of a brick");

// The zero row with null texts ends the table.
const CCodeTableRow kEdgeRows[] = {{CBrickStyleSheetNHitSide::kNormalEdge, "Normal Edge", nullptr},
                                   {CBrickStyleSheetNHitSide::kNearlyIndestructibleEdge, "Nearly Indestructible Edge",
                                    nullptr},
                                   {0, nullptr, nullptr}};

// The counts are left out of saved data while they hold their default value, so only bricks
// carrying hit state write them.
void AddDebugCount(CClassInfo* info, CProperty* property) {
    property->SetWriteEvenWhenDefault(false);
    property->SetSkipWhenDefault(true);
    info->AddProperty(property);
}

void RegisterNHitSide() {
    using C = CBrickNHitSide;
    CClassInfo* info = C::SGetClassInfo();
    // The count accepts the whole unsigned range, so TakeHit must cope with values at or past the
    // number of hit images.
    AddDebugCount(info, new CUintProperty("Debug/Hit Count", PROPERTY_MEMBER(C, m_HitCount), kPropertyNormal, 0,
                                          nullptr, 0, 0xFFFFFFFFu));
    AddDebugCount(info, new CFloatProperty("Debug/Partial Hit Accumulation", PROPERTY_MEMBER(C, m_PartialHitAccumulation),
                                           kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0.0));
    AddDebugCount(info, new CUintProperty("Debug/Indestructible Hit Count", PROPERTY_MEMBER(C, m_IndestructibleHitCount),
                                          kPropertyNormal, 0, nullptr, 0, 0xFFFFFFFFu));
}

// Passes the array layout from PROPERTY_ARRAY_MEMBER through unchanged. Each element is edited as
// a choice from the sequence list.
CProperty* HitImageArray(const char* name, size_t countOffset, size_t countSize, size_t ignored1,
                         size_t capacityOffset, size_t capacitySize, size_t ignored2, size_t dataOffset,
                         size_t dataSize, size_t ignored3, size_t registeredOffset, size_t valueSize, size_t ignored4,
                         const char* memberName) {
    return new CPropertyArrayProperty(name, countOffset, countSize, ignored1, capacityOffset, capacitySize, ignored2,
                                      dataOffset, dataSize, ignored3, registeredOffset, valueSize, ignored4,
                                      memberName, false,
                                      new CListProperty("Hit Image", 0, sizeof(int32_t), 0, &GetSequenceList()),
                                      kPropertyNormal, nullptr);
}

void RegisterStyleSheetNHitSide() {
    using C = CBrickStyleSheetNHitSide;
    CClassInfo* info = C::SGetClassInfo();
    // TakeHit uses the two variation arrays only when their length equals this array's.
    info->AddProperty(HitImageArray("Hit Image", PROPERTY_ARRAY_MEMBER(C, m_HitSequenceIndexes)));
    info->AddProperty(HitImageArray("Hit Image Variation A", PROPERTY_ARRAY_MEMBER(C, m_HitSequenceVariationAIndexes)));
    info->AddProperty(HitImageArray("Hit Image Variation B", PROPERTY_ARRAY_MEMBER(C, m_HitSequenceVariationBIndexes)));
    info->AddProperty(
        new CListProperty("Top", PROPERTY_MEMBER(C, m_Top), GetBrickEdgeCodeTable(), kPropertyNormal, "Normal Edge"));
    info->AddProperty(new CListProperty("Bottom", PROPERTY_MEMBER(C, m_Bottom), GetBrickEdgeCodeTable(),
                                        kPropertyNormal, "Normal Edge"));
    info->AddProperty(new CListProperty("Damaged Sound", PROPERTY_MEMBER(C, m_DamagedSound), &GetAudioArray()));
    info->GetLastProperty()->SetDescription("Played when a 3 hit brick is hit the first or second time");
    info->AddProperty(
        new CListProperty("Indestructible Sound", PROPERTY_MEMBER(C, m_IndestructibleSound), &GetAudioArray()));
    info->GetLastProperty()->SetDescription("Played when you hit a Nearly Indestructible Edge");
    info->AddProperty(new CListProperty("Small Ball Did Partial Damage Sound",
                                        PROPERTY_MEMBER(C, m_SmallBallDidPartialDamageSound), &GetAudioArray()));
}

// Joins two texts with the separator, leaving it out when either is empty.
CJString Join(const CJString& first, const char* separator, const CJString& second) {
    if (first.IsEmpty())
        return second;
    if (second.IsEmpty())
        return first;
    CJString joined = first;
    joined += separator;
    joined += second;
    return joined;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickNHitSide, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterNHitSide);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetNHitSide, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetNHitSide);

CCodeTableList* GetBrickEdgeCodeTable() {
    // The table is built once, on the first call, and shared by every edge property.
    static CCodeTableList table(kEdgeRows);
    return &table;
}

CBrickNHitSide::CBrickNHitSide() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickNHitSide::~CBrickNHitSide() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickNHitSide::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetNHitSide::SGetClassInfo();
}

// With n hit images the brick breaks on hit n + 1, so the name shows n + 1. Example: two images
// with both edges protected give "3 Hit Indestructible Top & Bottom". With no images and only the
// bottom protected, the name is "Indestructible Bottom". The 0xFFFFFFFF case is skipped because n
// + 1 would wrap to zero.
CJString CBrickNHitSide::GetKindDisplayName() const {
    auto* style = dynamic_cast<CBrickStyleSheetNHitSide*>(GetStyleSheet());
    if (style == nullptr)
        return CJString();
    CJString name;
    const uint32_t n = static_cast<uint32_t>(style->m_HitSequenceIndexes.GetCount());
    if (n != 0 && n != 0xFFFFFFFFu) {
        CJString count;
        count.AppendInt(static_cast<int>(n + 1));
        name = SubstituteTextKeys(g_HitCountText, {{"%d[HitCount]", count}});
    }
    CJString edges;
    if (style->m_Top == CBrickStyleSheetNHitSide::kNearlyIndestructibleEdge)
        edges = g_TopText;
    if (style->m_Bottom == CBrickStyleSheetNHitSide::kNearlyIndestructibleEdge)
        edges = Join(edges, " & ", g_BottomText);
    if (edges.IsNotEmpty())
        name = Join(name, " ", SubstituteTextKeys(g_IndestructibleEdgeText, {{"%s[EdgeName]", edges}}));
    return name;
}

// d is the centre's offset from the point, turned into the brick's unrotated frame. A protected
// bottom refuses damage unless d.y is at least 30, and a protected top unless d.y is at most -30,
// so with both protected no point is accepted. Without a style sheet or sprite, damage is always
// allowed.
bool CBrickNHitSide::CanBeDamagedFrom(const CFPoint& point) {
    auto* style = dynamic_cast<CBrickStyleSheetNHitSide*>(GetStyleSheet());
    if (style == nullptr || m_pSprite == nullptr)
        return true;
    CFPoint d(m_pSprite->m_Position.x - point.x, m_pSprite->m_Position.y - point.y);
    d.Rotate(-GetRotation());
    if (style->m_Bottom == CBrickStyleSheetNHitSide::kNearlyIndestructibleEdge && d.y < 30.0f)
        return false;
    if (style->m_Top == CBrickStyleSheetNHitSide::kNearlyIndestructibleEdge && d.y > -30.0f)
        return false;
    return true;
}

// Without a style sheet any hit destroys the brick.
int32_t CBrickNHitSide::TakeHit(CHitterOfBricks* hitter, const CFPoint& contactNormal) {
    auto* style = dynamic_cast<CBrickStyleSheetNHitSide*>(GetStyleSheet());
    if (style == nullptr)
        return kHitDestroy;
    CFPoint normal = contactNormal;
    normal.Rotate(-GetRotation());
    // The contact normal is turned into the brick's frame. A negative y picks the top edge; zero
    // or positive picks the bottom.
    const int32_t edge = normal.y < 0.0f ? style->m_Top : style->m_Bottom;
    if (edge == CBrickStyleSheetNHitSide::kNearlyIndestructibleEdge) {
        // Saturates, so that a count read at the top of its range breaks the edge instead of wrapping to zero.
        m_IndestructibleHitCount = std::min(m_IndestructibleHitCount, kEdgeHitsToDestroy - 1) + 1;
        // Hits below kEdgeHitsToDestroy only play the indestructible sound, and only when there is
        // a sprite. The hit that reaches the limit breaks the brick.
        if (m_IndestructibleHitCount >= kEdgeHitsToDestroy)
            return kHitDestroy;
        if (m_pSprite != nullptr)
            PlayGameSound(style->m_IndestructibleSound);
        return kHitNoEffect;
    }
    const int32_t n = style->m_HitSequenceIndexes.GetCount();
    // Partial damage applies only with hit images and a known hitter. Strengths add up until they
    // reach 1. Example: two hits of strength 0.5 play the partial sound once, and the second one
    // counts. Any excess over 1 is not carried over.
    if (n > 0 && hitter != nullptr) {
        m_PartialHitAccumulation += hitter->GetHitStrength();
        if (m_PartialHitAccumulation < 1.0f) {
            PlayGameSound(style->m_SmallBallDidPartialDamageSound);
            return kHitNoEffect;
        }
    }
    m_PartialHitAccumulation = 0.0f;
    // A count read from a level may already be at or past the last picture (or at the top of its range, where
    // one more would wrap): such a brick breaks on this hit.
    if (m_HitCount >= static_cast<uint32_t>(n)) {
        // The stored count ends at n + 1, the hits taken in all.
        m_HitCount = static_cast<uint32_t>(n) + 1;
        return kHitDestroy;
    }
    // Example with n = 2: the first counted hit makes the count 1 and shows image 0; the second
    // makes it 2 and shows image 1; the third finds 2 ≥ 2 and destroys the brick.
    ++m_HitCount;
    PlayGameSound(style->m_DamagedSound);
    const size_t k = m_HitCount - 1;
    int32_t picture = style->m_HitSequenceIndexes[k];
    // With both variations, a draw of 1 shows A, a draw of 2 shows B, and any other draw keeps the
    // main image. With only A, a draw of 1 shows A. B alone is never used.
    const bool variationA = style->m_HitSequenceVariationAIndexes.GetCount() == n;
    const bool variationB = style->m_HitSequenceVariationBIndexes.GetCount() == n;
    if (variationA && variationB) {
        const uint32_t r = g_GameRandom.GetInt(3);
        if (r == 1)
            picture = style->m_HitSequenceVariationAIndexes[k];
        else if (r == 2)
            picture = style->m_HitSequenceVariationBIndexes[k];
    } else if (variationA) {
        if (g_GameRandom.GetInt(3) == 1)
            picture = style->m_HitSequenceVariationAIndexes[k];
    }
    ShowStyleSequence(picture);
    return kHitCounted;
}

CBrickStyleSheetNHitSide::CBrickStyleSheetNHitSide() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetNHitSide::~CBrickStyleSheetNHitSide() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Pairs with CBrickNHitSide::GetStyleSheetClassInfo, so the brick class and the style sheet class
// each name the other.
CClassInfo* CBrickStyleSheetNHitSide::GetBrickClassInfo() const {
    return CBrickNHitSide::SGetClassInfo();
}
