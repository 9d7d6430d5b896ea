// The level list, the play log, and putting a level's bricks on the playfield.
#include "game/bricks/LevelList.h"

#include "engine/object/ClassInfo.h"

IMPLEMENT_CLASS_INFO(CPlayLogStats, CObject::SGetClassInfo(), 1.0f, false, nullptr);

CPlayLogStats::CPlayLogStats() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CPlayLogStats::~CPlayLogStats() {
    DestroyPropertyMembers(SGetClassInfo());
}

CRoundList& GetRoundList() {
    static CRoundList list;
    return list;
}

void CRoundList::GetExtensionList(CDynamicArray<CJString>&) {}
CObject* CRoundList::LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) {
    return CObjectArrayTemplate<CBrickLayout, CRoundListExtension>::LoadObjectFile(folder, fileName, slot);
}
int CRoundList::CreateNewItem(const CJString&) {
    return -1;
}
int CRoundList::CreateNewItemFromOptions(CNewFileOptionsCObject*) {
    return -1;
}
CNewFileOptionsCObject* CRoundList::GetNewFileOptions() {
    return nullptr;
}
int CRoundList::AddAndSave(CBrickLayout*, const CJString&) {
    return -1;
}
bool IsSafeItemName(const CJString&) {
    return false;
}

void CBrickLayout::StartLevel(bool) {}
void CBrickLayout::RebuildForEditor() {}
void CBrickLayout::ApplyBackground(CBrickLayout*, const CColor&, int, bool, bool) {}
const CColor& CBrickLayout::GetBackgroundColorForCanvas() const {
    return m_BlankBackgroundColor;
}
CPlayLogStats* CBrickLayout::GetPlayLogStats() {
    return nullptr;
}
void CBrickLayout::DeletePlayLogStats() {}

void DetachBricksFromPlayfield() {}
void ClearPlayfieldBricks() {}
