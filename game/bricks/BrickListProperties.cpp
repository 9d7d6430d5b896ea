// The run-time lists of the tutorial and particle-generator properties, and the brick services record.
#include "game/bricks/BrickListProperties.h"

#include "engine/object/VirtualArray.h"
#include "game/bricks/BrickServices.h"
#include "game/play/ProgressLink.h"
#include "game/scenery/ParticleGeneratorInfo.h"

CTutorialListProperty::CTutorialListProperty(const char* name, size_t offset, size_t size, size_t ignored)
    : CListPropertyABC(name, offset, size, ignored, kPropertyNormal, nullptr, nullptr, 0) {}

// The object is ignored: every brick indexes the one tutorial list that the progress link holds.
CVirtualArray* CTutorialListProperty::GetList(const CObject*) const {
    return GetProgressLink().GetTutorialList();
}

CParticleGeneratorListProperty::CParticleGeneratorListProperty(const char* name, size_t offset, size_t size,
                                                               size_t ignored, const char* defaultItemName)
    : CListPropertyABC(name, offset, size, ignored, kPropertyNormal, defaultItemName, nullptr, 0) {}

// Returns null when no subsystem has set m_GetParticleGeneratorList; the property then has no list
// to index.
CVirtualArray* CParticleGeneratorListProperty::GetList(const CObject*) const {
    const CBrickServices& services = GetBrickServices();
    return services.m_GetParticleGeneratorList != nullptr ? services.m_GetParticleGeneratorList() : nullptr;
}

CParticleGeneratorInfo* GetParticleGeneratorAt(int32_t index) {
    // Index 0 means none, so the list's first slot is never returned. The dynamic_cast yields null
    // for any object that is not a particle generator.
    if (index <= 0)
        return nullptr;
    const CBrickServices& services = GetBrickServices();
    CVirtualArray* list =
        services.m_GetParticleGeneratorList != nullptr ? services.m_GetParticleGeneratorList() : nullptr;
    if (list == nullptr || index >= list->GetCount())
        return nullptr;
    return dynamic_cast<CParticleGeneratorInfo*>(list->GetObject(index));
}

CBrickServices& GetBrickServices() {
    // Built on the first call and shared by every caller, so whoever fills its function pointers
    // affects every later lookup.
    static CBrickServices services;
    return services;
}
