// CBrickInfo, the brick-type record of older levels (one ".Brick" file per type: images, sounds, score, break
// particles, collision polygon), and CBrickInfoList, the "Brick Info" list of them. Only the older brick records
// of level files name these types; current bricks take all of this from their style sheets.
#pragma once

#include "engine/files/ObjectFileArray.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"
#include "engine/shapes/Polygon2D.h"

#include <cstdint>

class CCodeTableList;

class CBrickInfo : public CObject {
public:
    CBrickInfo();
    ~CBrickInfo() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t m_BrickType = 0;
    int32_t m_PrimarySequence = 0;
    int32_t m_Sequence2 = 0;
    int32_t m_Sequence3 = 0;
    int32_t m_DestroyedSequence = 0;
    int32_t m_DestroyedSound = 0;
    int32_t m_IndestructibleSound = 0;
    int32_t m_DamagedSound = 0;
    int32_t m_ScoreValue = 3;
    int32_t m_BreakParticleGen = 0;
    CPropertyArray<CObject*> m_BreakParticleTypes;
    CPolygon2D m_CollisionPolygon;
};

// The "Brick Type" code table: 0 "Normal" to 19 "Trapped Ball".
CCodeTableList* GetBrickTypeCodeTable();

struct CBrickInfoExtension {
    static const char* GetFileExtensions() { return "Brick"; }
};

class CBrickInfoList : public CObjectArrayTemplate<CBrickInfo, CBrickInfoExtension> {
public:
    using CObjectArrayTemplate<CBrickInfo, CBrickInfoExtension>::CObjectArrayTemplate;
    // A new record is saved at once and announced; names that would leave the list's folder are refused.
    int Duplicate(CNewFileOptionsCObject* options) override;
};

// The global list "Brick Info" of folder "Resources", made on first use.
CBrickInfoList& GetBrickInfoList();
