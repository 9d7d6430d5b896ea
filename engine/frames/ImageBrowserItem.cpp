// Image browser items for frames and sequences, and the per-frame coordinates of sequences with their dynamic
// property "Sequence of Coordinates".
#include "engine/frames/ImageBrowserItem.h"

#include "engine/blit/BlitType.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"

namespace {

// Registers the "Coordinates" array of points over m_Coordinates as this class's setup step.
// GrowTo later looks that property up by the same name, so the two strings must stay equal.
void RegisterSequenceOfCoordinates() {
    CClassInfo* info = CSequenceOfCoordinates::SGetClassInfo();
    info->AddProperty(new CPropertyArrayProperty(
        "Coordinates", PROPERTY_ARRAY_MEMBER(CSequenceOfCoordinates, m_Coordinates), false,
        new CPointProperty("Coordinate", 0, sizeof(CIntPoint), 0, kPropertyNormal, 0, 0, nullptr), kPropertyNormal,
        nullptr));
}

// Forces the "Sequence of Coordinates" property to be created and registered on the sequence class
// at startup, not only when a browser item first asks for it.
const CStartupCall s_RegisterCoordinates([](CStartupCall*) { GetSequenceOfCoordinatesProperty(); });

// A marker: the centre pixel opaque white, its eight neighbours opaque black.
void DrawMarker(CFrameInterface* destination, int x, int y) {
    const CColor white(255, 255, 255, 255);
    const CColor black(0, 0, 0, 255);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            destination->SetPixel(x + dx, y + dy, dx == 0 && dy == 0 ? white : black);
        }
    }
}

} // namespace

CPObjectProperty* GetSequenceOfCoordinatesProperty() {
    // Built once on the first call; every later call returns the same registered property.
    static CPObjectProperty* s_Property = [] {
        auto* property = new CPObjectProperty("Sequence of Coordinates", 0, sizeof(CObject*), 0,
                                              CSequenceOfCoordinates::SGetClassInfo(), kPropertyNormal);
        property->RegisterOn(CSequence::SGetClassInfo(), 0);
        return property;
    }();
    return s_Property;
}

IMPLEMENT_CLASS_INFO(CSequenceOfCoordinates, CObject::SGetClassInfo(), 0.0f, false, RegisterSequenceOfCoordinates);

CSequenceOfCoordinates::CSequenceOfCoordinates() {
    ConstructPropertyMembers(SGetClassInfo());
}

CSequenceOfCoordinates::~CSequenceOfCoordinates() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Only grows: a count at or below the current size leaves the recorded points as they are. The
// resize goes through the registered array property rather than the array itself.
void CSequenceOfCoordinates::GrowTo(int32_t count) {
    if (m_Coordinates.GetCount() < count) {
        auto* property = static_cast<CArrayPropertyBase*>(SGetClassInfo()->FindProperty("Coordinates"));
        property->SetCount(this, count);
    }
}

// Null when the sequence is null or carries no value for the property, and also when the stored
// object is of another class. A stored null is replaced by a defaulted list that is set on the
// sequence, so even a Draw call can create one.
CSequenceOfCoordinates* FindSequenceOfCoordinates(CSequence* sequence) {
    CPObjectProperty* property = GetSequenceOfCoordinatesProperty();
    if (sequence == nullptr || !sequence->HasDynamicValue(property)) {
        return nullptr;
    }
    CObject* stored = property->GetDynamicObject(sequence);
    if (stored == nullptr) {
        auto* created = new CSequenceOfCoordinates;
        created->SetDefaults();
        property->SetDynamicObject(sequence, created);
        return created;
    }
    return stored->IsKindOf(CSequenceOfCoordinates::SGetClassInfo()) ? static_cast<CSequenceOfCoordinates*>(stored)
                                                                     : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Frames

CFrameBrowserItem::CFrameBrowserItem(CObjectFileArray* list, int index) : CImageBrowserItemBridge(list, index) {
    // A null list, a failed load or an object that is not a frame leaves m_Frame null, which Draw
    // and GetBounds treat as nothing to show.
    CObject* object = list ? list->Load(index) : nullptr;
    if (object && object->IsKindOf(CFrame::SGetClassInfo())) {
        m_Frame = static_cast<CFrame*>(object);
    }
}

void CFrameBrowserItem::Draw(CFrameInterface* destination, const CIntPoint& point) {
    if (m_Frame == nullptr) {
        return;
    }
    // The "Transparent Mask" type is looked up by name on every draw of a frame that is not
    // stand-alone.
    CBlitType* type = m_Frame->IsKindOf(CStandAloneFrame::SGetClassInfo())
                          ? static_cast<CStandAloneFrame*>(m_Frame)->GetBlitType()
                          : GetBlitTypeList().GetBlitType(GetBlitTypeList().Find("Transparent Mask"));
    destination->BlitAt(m_Frame, point.x, point.y, type);
}

void CFrameBrowserItem::GetBounds(CIntRect& rect) {
    if (m_Frame) {
        m_Frame->GetBounds(rect);
    } else {
        rect.Set(0, 0, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sequences

CSequenceBrowserItem::CSequenceBrowserItem(CObjectFileArray* list, int index) : CImageBrowserItemBridge(list, index) {
    CObject* object = list ? list->Load(index) : nullptr;
    if (object && object->IsKindOf(CSequence::SGetClassInfo())) {
        m_Sequence = static_cast<CSequence*>(object);
    }
}

// Example: at 10 frames per second over 4 frames, position 3.5 plus 0.1 seconds gives 4.5, which
// wraps to 0.5. With no frames the position keeps growing unwrapped.
void CSequenceBrowserItem::Update(float seconds) {
    if (!m_Playing || m_Sequence == nullptr) {
        return;
    }
    const float count = static_cast<float>(m_Sequence->GetFrameCount());
    m_Position += m_Sequence->GetEffectiveFramesPerSecond() * seconds;
    if (count > 0) {
        while (m_Position >= count) {
            m_Position -= count;
        }
    }
}

// Drops any fraction, then steps back one whole frame; from frame 0 it goes to the last one (3 for
// four frames).
void CSequenceBrowserItem::PreviousFrame() {
    const int count = m_Sequence ? static_cast<int>(m_Sequence->GetFrameCount()) : 0;
    int position = static_cast<int>(m_Position) - 1;
    if (position < 0) {
        position = count - 1;
    }
    m_Position = static_cast<float>(position);
}

// From the last frame or beyond it wraps to 0; with no sequence the count is 0, so the position
// always becomes 0.
void CSequenceBrowserItem::NextFrame() {
    const int count = m_Sequence ? static_cast<int>(m_Sequence->GetFrameCount()) : 0;
    int position = static_cast<int>(m_Position) + 1;
    if (position >= count) {
        position = 0;
    }
    m_Position = static_cast<float>(position);
}

void CSequenceBrowserItem::Draw(CFrameInterface* destination, const CIntPoint& point) {
    if (m_Sequence == nullptr) {
        return;
    }
    // The fractional play position is truncated to the frame shown. The markers are drawn after
    // the frame so they stay on top of it.
    const uint32_t shown = static_cast<uint32_t>(m_Position);
    if (CFrame* frame = m_Sequence->GetFrame(shown)) {
        destination->BlitAt(frame, point.x, point.y, m_Sequence->GetBlitType());
    }
    if (m_ShowHotSpot) {
        DrawMarker(destination, point.x, point.y);
    }
    if (m_ShowCoordinates) {
        // Recorded points are offsets from the draw point; a frame beyond the end of the list gets
        // no marker.
        CSequenceOfCoordinates* coordinates = FindSequenceOfCoordinates(m_Sequence);
        if (coordinates && static_cast<int32_t>(shown) < coordinates->m_Coordinates.GetCount()) {
            const CIntPoint& at = coordinates->m_Coordinates[shown];
            DrawMarker(destination, point.x + at.x, point.y + at.y);
        }
    }
}

// Records only on a fresh press over a still frame with coordinates shown; a sequence without the
// dynamic value refuses too. Growing to the frame count first gives every frame a slot, defaulting
// to (0, 0).
bool CSequenceBrowserItem::Click(bool held, const CIntPoint& point) {
    if (!m_ShowCoordinates || m_Playing || held || m_Sequence == nullptr) {
        return false;
    }
    CSequenceOfCoordinates* coordinates = FindSequenceOfCoordinates(m_Sequence);
    if (coordinates == nullptr) {
        return false;
    }
    coordinates->GrowTo(static_cast<int32_t>(m_Sequence->GetFrameCount()));
    const int32_t shown = static_cast<int32_t>(m_Position);
    // A position at or past the frame count has no slot, so nothing is written.
    if (shown >= coordinates->m_Coordinates.GetCount()) {
        return false;
    }
    coordinates->m_Coordinates[static_cast<size_t>(shown)] = point;
    return true;
}

void CSequenceBrowserItem::GetBounds(CIntRect& rect) {
    if (m_Sequence) {
        rect = m_Sequence->GetBounds();
    } else {
        rect.Set(0, 0, 0, 0);
    }
}
