// List properties of bricks and style sheets whose lists belong to subsystems that hand them over at run time:
// the tutorials (through the progress link) and the particle generators (through the brick services). Without
// a list the index reads as none.
#pragma once

#include "engine/object/ListProperty.h"

#include <cstdint>

class CParticleGeneratorInfo;

class CTutorialListProperty : public CListPropertyABC {
public:
    CTutorialListProperty(const char* name, size_t offset, size_t size, size_t ignored);
    CProperty* Clone() const override { return new CTutorialListProperty(*this); }
    CVirtualArray* GetList(const CObject* object) const override;
};

class CParticleGeneratorListProperty : public CListPropertyABC {
public:
    // defaultItemName: static text naming the default generator (none when null).
    CParticleGeneratorListProperty(const char* name, size_t offset, size_t size, size_t ignored,
                                   const char* defaultItemName = nullptr);
    CProperty* Clone() const override { return new CParticleGeneratorListProperty(*this); }
    CVirtualArray* GetList(const CObject* object) const override;
};

// The particle generator at the index of the list the brick services hand over; null for none (0), an index
// beyond the list or without a list.
CParticleGeneratorInfo* GetParticleGeneratorAt(int32_t index);
