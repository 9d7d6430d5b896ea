// The position marker and the optional brick: their answers to the brick queries, the marker's editor picture and
// the style sheets.
#include "game/bricks/BrickPositionMarker.h"

#include "engine/files/Localization.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "game/play/Playfield.h"

namespace {

const CLocalizedString g_MarkerName("Position Marker", "The name of the brick kind that marks a named point");
const CLocalizedString g_OptionalName("Optional", "The name of the brick kind the round does not wait for");

// Passed to the style sheet's class-info registration. It sets the four polygon defaults to zero
// and adds one editable field, the "Primary Sequence" list entry that ApplyStyleImage loops.
void RegisterStyleSheetPositionMarker() {
    CClassInfo* info = CBrickStyleSheetPositionMarker::SGetClassInfo();
    SetStylePolygonDefaults(info, 0.0f, 0.0f, 0.0f, 0.0f);
    info->AddProperty(new CListProperty(
        "Primary Sequence", PROPERTY_MEMBER(CBrickStyleSheetPositionMarker, m_PrimarySequence), &GetSequenceList()));
}

// Both kinds in this file answer acid with this helper. A null query is skipped. The flag is only
// ever set to true here, never cleared, so an earlier immune answer stays.
void MarkImmune(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPositionMarker, CBrickBase::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetPositionMarker, CBrickStyleSheet::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetPositionMarker);
IMPLEMENT_CLASS_INFO(CBrickOptional, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetOptional, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     nullptr);

// The property members are constructed before SetDefaults runs, so the defaults are written into
// storage that already exists.
CBrickPositionMarker::CBrickPositionMarker() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

// Mirrors the constructor: the registered property members are torn down through the same class
// info.
CBrickPositionMarker::~CBrickPositionMarker() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPositionMarker::CheckAcidImmunity(CAcidImmunityQuery* query) {
    MarkImmune(query);
}

CJString CBrickPositionMarker::GetKindDisplayName() const {
    return g_MarkerName;
}

CJString CBrickPositionMarker::GetObjectNoun() const {
    return CJString("Marker");
}

CClassInfo* CBrickPositionMarker::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetPositionMarker::SGetClassInfo();
}

// Example: in a test game with m_ShowEditorBricks off and no editor open, forEditor is false and
// no layer is added, so in play the marker has no picture at all.
void CBrickPositionMarker::ApplyStyleImage() {
    CPlayfield* playfield = GetPlayfield();
    const bool forEditor = IsLevelEditorOpen() || (playfield != nullptr && playfield->m_ShowEditorBricks);
    if (!forEditor)
        return;
    // If the style sheet is of another class, or its index names no sequence, the marker also
    // stays without a layer.
    if (auto* style = dynamic_cast<CBrickStyleSheetPositionMarker*>(GetStyleSheet()))
        if (SequenceAt(style->m_PrimarySequence) != nullptr)
            AddLoopingStyleLayer(style->m_PrimarySequence);
}

CBrickStyleSheetPositionMarker::CBrickStyleSheetPositionMarker() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickStyleSheetPositionMarker::~CBrickStyleSheetPositionMarker() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Pairs with GetStyleSheetClassInfo above, so the brick and its style sheet can each find the
// other's class.
CClassInfo* CBrickStyleSheetPositionMarker::GetBrickClassInfo() const {
    return CBrickPositionMarker::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

void CBrickOptional::CheckAcidImmunity(CAcidImmunityQuery* query) {
    // Same answer as the marker: acid leaves an optional brick standing.
    MarkImmune(query);
}

CJString CBrickOptional::GetKindDisplayName() const {
    return g_OptionalName;
}

CClassInfo* CBrickOptional::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetOptional::SGetClassInfo();
}

// The optional style sheet adds nothing of its own and only names its brick class.
CClassInfo* CBrickStyleSheetOptional::GetBrickClassInfo() const {
    return CBrickOptional::SGetClassInfo();
}
