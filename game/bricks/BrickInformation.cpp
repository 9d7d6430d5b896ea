// Brick information records and their list.
#include "game/bricks/BrickInformation.h"

#include "engine/object/ClassInfo.h"

IMPLEMENT_CLASS_INFO(CBrickInfo, CObject::SGetClassInfo(), 1.0f, false, nullptr);

CBrickInfo::CBrickInfo() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}
CBrickInfo::~CBrickInfo() {
    DestroyPropertyMembers(SGetClassInfo());
}
CCodeTableList* GetBrickTypeCodeTable() {
    return nullptr;
}
CObject* CBrickInfoList::LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) {
    return CObjectArrayTemplate<CBrickInfo, CBrickInfoExtension>::LoadObjectFile(folder, fileName, slot);
}
int CBrickInfoList::Duplicate(CNewFileOptionsCObject* options) {
    return CObjectArrayTemplate<CBrickInfo, CBrickInfoExtension>::Duplicate(options);
}
CBrickInfoList& GetBrickInfoList() {
    static CBrickInfoList list;
    return list;
}
