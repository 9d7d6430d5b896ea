// The items of the editor's image browser for frames and sequences (CImageBrowserItemBridge and its two kinds),
// and CSequenceOfCoordinates, the per-frame points that the sequence editor records on a sequence and that are
// saved with it in its "Properties.txt".
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/IntPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrame;
class CFrameInterface;
class CObjectFileArray;
class CPObjectProperty;
class CSequence;

class CImageBrowserItemBridge {
public:
    CImageBrowserItemBridge(CObjectFileArray* list, int index) : m_List(list), m_Index(index) {}
    virtual ~CImageBrowserItemBridge() = default;
    CImageBrowserItemBridge(const CImageBrowserItemBridge&) = delete;
    CImageBrowserItemBridge& operator=(const CImageBrowserItemBridge&) = delete;

    virtual void Draw(CFrameInterface* destination, const CIntPoint& point) = 0;
    virtual void Update(float seconds) = 0;
    virtual bool Click(bool /*held*/, const CIntPoint& /*point*/) { return false; }
    virtual void GetBounds(CIntRect& rect) = 0;

protected:
    CObjectFileArray* m_List;
    int m_Index;
};

class CFrameBrowserItem : public CImageBrowserItemBridge {
public:
    // The frame of the list's item (loaded when needed).
    CFrameBrowserItem(CObjectFileArray* list, int index);
    explicit CFrameBrowserItem(CFrame* frame) : CImageBrowserItemBridge(nullptr, -1), m_Frame(frame) {}

    // With the frame's own blit type for a stand-alone frame, else "Transparent Mask".
    void Draw(CFrameInterface* destination, const CIntPoint& point) override;
    void Update(float) override {}
    void GetBounds(CIntRect& rect) override;

    CFrame* m_Frame = nullptr;
};

class CSequenceBrowserItem : public CImageBrowserItemBridge {
public:
    CSequenceBrowserItem(CObjectFileArray* list, int index);
    explicit CSequenceBrowserItem(CSequence* sequence) : CImageBrowserItemBridge(nullptr, -1), m_Sequence(sequence) {}

    void Draw(CFrameInterface* destination, const CIntPoint& point) override;
    // Advances the position while playing, wrapping inside the frame count.
    void Update(float seconds) override;
    // Records the point for the shown frame (show coordinates on, not playing, a fresh press).
    bool Click(bool held, const CIntPoint& point) override;
    void GetBounds(CIntRect& rect) override;
    void PreviousFrame();
    void NextFrame();

    bool m_Playing = true;
    bool m_ShowHotSpot = false;
    bool m_ShowCoordinates = false;
    CSequence* m_Sequence = nullptr;
    float m_Position = 0;
};

class CSequenceOfCoordinates : public CObject {
public:
    CSequenceOfCoordinates();
    ~CSequenceOfCoordinates() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Grows the list to count points with (0, 0) ones.
    void GrowTo(int32_t count);

    CPropertyArray<CIntPoint> m_Coordinates;
};

// The sequence's recorded points: null while it has none stored; a stored null is replaced by a new list.
CSequenceOfCoordinates* FindSequenceOfCoordinates(CSequence* sequence);
// The dynamic property "Sequence of Coordinates" of every sequence.
CPObjectProperty* GetSequenceOfCoordinatesProperty();
