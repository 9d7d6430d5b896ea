// The look of the level editor's rotate-and-scale handles: the general object "Rotate And Scale Tool Options"
// with one entry per handle (its picture, cursors and tool tip). This holds the settings only; the tool that
// draws and drags the handles is the level editor's later work, which reads them here.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CRotateAndScaleToolHandleOptions : public CObject {
public:
    CRotateAndScaleToolHandleOptions();
    ~CRotateAndScaleToolHandleOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Item 0 of the sequence list counts as none.
    int32_t m_Image = 0;
    int32_t m_CanDragCursor = 0;
    int32_t m_DraggingCursor = 0;
    CJString m_ToolTip;
};

class CRotateAndScaleToolOptions : public CObject {
public:
    // The tool reads one entry per handle code, 0 to 9.
    static constexpr int kHandleCount = 10;

    CRotateAndScaleToolOptions();
    ~CRotateAndScaleToolOptions() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Null for a handle code the list does not reach.
    CRotateAndScaleToolHandleOptions* GetHandle(int code) const;

    CPropertyArray<CRotateAndScaleToolHandleOptions*> m_HandleOptions;
};

// The general object "Rotate And Scale Tool Options", looked up by name once (a missing name stops the game
// with the not-found report).
CRotateAndScaleToolOptions* GetRotateAndScaleToolOptions();
// Whether the data holds the options (a data folder without them is fatal to the call above).
bool HasRotateAndScaleToolOptions();
