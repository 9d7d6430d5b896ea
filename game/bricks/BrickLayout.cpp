// The level object: its class description, file hooks, checksums, records, thumbnail, power-up rules and brick
// names.
#include "game/bricks/BrickLayout.h"

#include "engine/object/ClassInfo.h"

IMPLEMENT_CLASS_INFO(CBrickLayout, CObject::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CFloatingBrick, CObject::SGetClassInfo(), 1.0f, false, nullptr);

CBrickLayoutServices& GetBrickLayoutServices() {
    static CBrickLayoutServices services;
    return services;
}

CBrickLayout::CBrickLayout() {
    ConstructPropertyMembers(SGetClassInfo());
    CBrickLayout::SetDefaults();
}

CBrickLayout::~CBrickLayout() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool CBrickLayout::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    return CObject::ReadProperty(name, value, stream);
}

void CBrickLayout::AfterLoad(CUntypedCObjectPointer* owner) {
    CObject::AfterLoad(owner);
}

void CBrickLayout::BeforeSave() {}

void CBrickLayout::SetDefaults() {
    CObject::SetDefaults();
}

uint32_t CBrickLayout::ComputeLayoutChecksum(bool) const {
    return 0;
}
bool CBrickLayout::GetUntestedParts(CJString*) const {
    return false;
}
bool CBrickLayout::AreRingsVerified() const {
    return false;
}
bool CBrickLayout::RecordCompletion(float) {
    return false;
}
bool CBrickLayout::RecordRingsFound(uint32_t) {
    return false;
}
bool CBrickLayout::SaveIfCurrentRound() {
    return false;
}
bool CBrickLayout::CanSaveCurrentRound() {
    return false;
}
void CBrickLayout::GetThumbnailCaptureRect(CIntRect& out) const {
    out = CIntRect{11, 10, 626, 600};
}
uint32_t CBrickLayout::ComputeThumbnailChecksum() const {
    return 0;
}
bool CBrickLayout::CaptureThumbnail(bool) {
    return false;
}
void CBrickLayout::CompressThumbnail() {}
void CBrickLayout::DecompressThumbnail() {}
CFrame* CBrickLayout::GetThumbnail() {
    return m_ThumbnailFrame;
}
void CBrickLayout::DrawThumbnailCaptureRect(CFrameInterface*) const {}
bool CBrickLayout::IsPowerUpAllowed(int) const {
    return true;
}
void CBrickLayout::ComputePowerUpWeights() {}
int CBrickLayout::GetPowerUpWeightTotal() const {
    return 0;
}
int CBrickLayout::PickPowerUpByWeight(uint32_t) const {
    return 0;
}
void CBrickLayout::ApplyAutomaticPowerUps() {}
CBrickBase* CBrickLayout::FindBrickByName(const CJString&, bool) const {
    return nullptr;
}
CJString CBrickLayout::MakeUniqueBrickName(const CJString& base) {
    return base;
}
CUndoList* CBrickLayout::GetUndoList() {
    return m_UndoList;
}
void CBrickLayout::AddBrick(CBrickBase*) {}
void CBrickLayout::DeleteAllBricks() {}
void CBrickLayout::AddBrickLayerEffect(CBrickLayout*) {}
void CBrickLayout::SetCompressedThumbnail(const uint8_t*, int32_t) {}

CFloatingBrick::CFloatingBrick() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CFloatingBrick::~CFloatingBrick() {
    DestroyPropertyMembers(SGetClassInfo());
}
