// The per-frame information of a sequence cache: CFrameInfo places one frame inside the cache's strip image, and
// CSequenceFrameInfoList holds one (or null) per frame with the sequence settings the cache was written with.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrameInfo : public CObject {
public:
    CFrameInfo();
    ~CFrameInfo() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // The frame's rectangle in the strip (right and bottom exclusive).
    int32_t m_Left = 0;
    int32_t m_Top = 0;
    int32_t m_Right = 0;
    int32_t m_Bottom = 0;
    // The frame's upper-left offset relative to its hot spot.
    int32_t m_UpperLeftXOffset = 0;
    int32_t m_UpperLeftYOffset = 0;
};

class CSequenceFrameInfoList : public CObject {
public:
    CSequenceFrameInfoList();
    ~CSequenceFrameInfoList() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    int32_t GetCount() const { return m_ChildList.GetCount(); }
    CFrameInfo* GetAt(int32_t index) const { return m_ChildList[static_cast<size_t>(index)]; }
    // Appends an element (owned; null for a missing frame).
    void Append(CFrameInfo* info);

    uint8_t m_WasRLE = 0;
    uint32_t m_Flags = 0;
    uint32_t m_BlitType = 0;
    float m_FPS = 0;
    CPropertyArray<CFrameInfo*> m_ChildList;
};
