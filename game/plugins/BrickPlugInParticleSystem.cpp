// The particle-system plug-in: one running copy per brick, switched between templates by the brick's plug-ins.
#include "game/plugins/BrickPlugInParticleSystem.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/PointProperty.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Sprite.h"
#include "game/scenery/ParticleSystem.h"

#include <cmath>

namespace {

// Both properties are edited per plug-in: "Particle System" is an index into the game's
// particle-system list, and "Offset From Owner" starts at (0, 0).
void RegisterPlugIn() {
    CClassInfo* info = CBrickPlugInParticleSystem::SGetClassInfo();
    info->AddProperty(new CListProperty(
        "Particle System", PROPERTY_MEMBER(CBrickPlugInParticleSystem, m_ParticleSystem), &GetParticleSystemArray()));
    info->AddProperty(new CFPointProperty("Offset From Owner", PROPERTY_MEMBER(CBrickPlugInParticleSystem, m_Offset),
                                          kPropertyNormal, 0.0f, 0.0f, nullptr));
}

// An index outside the list, such as -1 or the list's count, gives null, which makes
// AttachParticleSystem and the template-polygon methods do nothing.
CParticleSystem* TemplateAt(int32_t index) {
    CParticleSystemArray& list = GetParticleSystemArray();
    return index >= 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInParticleSystem, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterPlugIn);

CBrickPlugInParticleSystem::CBrickPlugInParticleSystem() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInParticleSystem::~CBrickPlugInParticleSystem() {
    DestroyPropertyMembers(SGetClassInfo());
}

CBrickPlugInParticleSystem* CBrickPlugInParticleSystem::FindOrAddParticleSystemPlugIn(CBrickBase* brick, bool create) {
    if (brick == nullptr)
        return nullptr;
    // The brick's existing plug-in of this class is returned first, so a second call never adds
    // another.
    if (CBrickPlugIn* found = brick->FindPlugInOfClass(SGetClassInfo()))
        return static_cast<CBrickPlugInParticleSystem*>(found);
    if (!create)
        return nullptr;
    auto* plugIn = new CBrickPlugInParticleSystem;
    plugIn->SetDefaults();
    brick->GetPlugIns().AddPlugIn(plugIn);
    return plugIn;
}

// The template is checked before the holder is looked up, so a bad index or a null brick adds no
// plug-in to the brick.
CParticleSystem* CBrickPlugInParticleSystem::AttachParticleSystem(CBrickBase* brick, int32_t listIndex) {
    CParticleSystem* item = TemplateAt(listIndex);
    if (brick == nullptr || item == nullptr)
        return nullptr;
    CBrickPlugInParticleSystem* holder = FindOrAddParticleSystemPlugIn(brick, true);
    // The running copy is made once per holder; later calls only swap its settings, and only the
    // first call zeroes the offset.
    if (holder->m_RunningCopy == nullptr) {
        holder->m_RunningCopy = CParticleSystem::MakeRunningCopy(item);
        holder->m_Offset = CFPoint{};
    }
    // Keeps the holder's index on the template now running, which GetTemplatePolygon and
    // SetTemplatePolygon then use.
    holder->m_ParticleSystem = listIndex;
    CParticleSystem* running = holder->m_RunningCopy.get();
    running->SetSettings(item);
    running->Restart();
    // Without a sprite the running copy keeps whatever position it had.
    if (CSprite* sprite = brick->GetSprite())
        running->SetPosition(sprite->m_Position.x, sprite->m_Position.y);
    return running;
}

void CBrickPlugInParticleSystem::Start() {
    CBrickPlugIn::Start();
    // The copy goes to the plug-in FindOrAddParticleSystemPlugIn returns, which need not be this
    // one; a plug-in left without a copy does nothing in Update and Draw.
    AttachParticleSystem(GetOwnerBrick(), m_ParticleSystem);
}

void CBrickPlugInParticleSystem::Update(CPlugInUpdateInfo* info) {
    if (m_RunningCopy != nullptr && info != nullptr)
        m_RunningCopy->Update(info->m_Seconds);
}

void CBrickPlugInParticleSystem::Draw(CPlugInDrawContext* context) {
    if (m_RunningCopy != nullptr && context != nullptr && context->m_pPlayFrame != nullptr)
        m_RunningCopy->Draw(context->m_pPlayFrame);
}

void CBrickPlugInParticleSystem::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    // In the editor nothing may have started the brick, so the first overlay call only attaches
    // the copy; later calls advance it by one fixed step per draw.
    if (m_RunningCopy == nullptr) {
        AttachParticleSystem(GetOwnerBrick(), m_ParticleSystem);
        return;
    }
    m_RunningCopy->Update(CPlugInUpdateInfo::kStepSeconds);
    if (info != nullptr && *info != nullptr)
        m_RunningCopy->DrawEmitterIndicator((*info)->m_pTarget);
}

const CPolygon2D* CBrickPlugInParticleSystem::GetTemplatePolygon() const {
    CParticleSystem* item = TemplateAt(m_ParticleSystem);
    return item != nullptr ? &item->m_EmitterPolygon : nullptr;
}

// Changes the list item itself, which every plug-in with the same index shares.
void CBrickPlugInParticleSystem::SetTemplatePolygon(const CPolygon2D& polygon) {
    if (CParticleSystem* item = TemplateAt(m_ParticleSystem))
        item->SetEmitterPolygon(polygon);
}

// Sprite coordinates plus the offset, each truncated toward zero: m_X 10 with offset 2.7 gives 12,
// and offset -2.7 without a sprite gives -2.
CFPoint CBrickPlugInParticleSystem::GetOrigin(CBrickBase* brick) const {
    CSprite* sprite = brick != nullptr ? brick->GetSprite() : nullptr;
    if (sprite == nullptr)
        return CFPoint{std::trunc(m_Offset.x), std::trunc(m_Offset.y)};
    return CFPoint{std::trunc(static_cast<float>(sprite->m_X) + m_Offset.x),
                   std::trunc(static_cast<float>(sprite->m_Y) + m_Offset.y)};
}
