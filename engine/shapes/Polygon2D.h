// CPolygon2D, the float polygon that outlines every sprite, brick, ball and ship, with the geometric queries the
// play needs (containment, nearness, overlap and the swept contact of a moving polygon), its binary block and
// text forms, and CPolygon2DProperty, which persists one as a member of an object.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/Property.h"

#include <cstdint>

class CFile;
class CFrameInterface;
class CColor;
class CFont;

struct CPolygonEdge {
    CFPoint m_Normal;
    float m_Length = 0.0f;
};

// The straight motion of a shape during one step, with the velocity and the response settings that the
// sprites fill in and read back; the polygon code only carries them.
struct CMovementSegment {
    CFPoint m_Delta;
    CFPoint m_Direction;
    float m_Length = 0.0f;
    CFPoint m_Velocity;
    float m_Restitution = 1.0f;
    float m_Threshold = 0.1f;
    float m_Friction = 0.0f;
    float m_MinimumSpeed = 0.1f;

    // Each answers whether the motion is not zero.
    bool SetFromPoints(const CFPoint& from, const CFPoint& to);
    bool SetFromVector(const CFPoint& delta);
    bool Normalize();
    void SetResponse(const CFPoint& velocity, float restitution, float threshold, float friction, float minimum);
};

// The result of a swept test. A time of 0 or below means the shapes already touched at the start.
struct CPolygonContact {
    float m_Time = 1.0f;
    CFPoint m_Push;
    CFPoint m_Normal;
    CFPoint m_Point;

    // Turns a contact found with the roles of mover and obstacle swapped into one seen from the mover.
    void Flip();
};

// Decides whether a contact point found by a point sweep may be taken.
using PolygonContactFilter = bool (*)(const CFPoint& point, void* context);

class CPolygon2D {
public:
    enum : uint32_t {
        kFlagTurnsBothWays = 0x1,
        kFlagFullPositiveTurn = 0x2,
    };
    static constexpr uint8_t kBinaryVersion = 7;
    // More points than this are refused when a block is read, whatever the block claims.
    static constexpr uint32_t kMaxBinaryPoints = 65536;

    CPolygon2D() = default;
    CPolygon2D(const CPolygon2D& other) { CopyFrom(other); }
    CPolygon2D& operator=(const CPolygon2D& other) {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    ~CPolygon2D();

    void Clear();
    // Inserts after the index, or appends when the index is not below the count (-1 appends). A point equal to the
    // one it would follow is not added.
    void SetPoint(float x, float y, int index);
    void Close();
    void SetPoints(const CFPoint* points, size_t count);
    void CopyFrom(const CPolygon2D& other);
    void MovePoint(int index, float x, float y);
    void MovePointBy(int index, float dx, float dy);
    void RemovePoint(int index);
    // Moves every vertex outwards (for closed outlines) so that each edge lies the distance further out.
    void Offset(float distance);

    // False, with the polygon left as it was, for a wrong tag or version, a count above kMaxBinaryPoints or points
    // that would pass the end of the file.
    bool ReadBinary(CFile& file);
    bool WriteBinary(CFile& file) const;
    // The text form: "x, y" pairs joined by ", ".
    void FormatText(CJString& out) const;
    // Appends the pairs read from the text; one point read from a text holding the letter e empties the polygon.
    void AppendFromText(const char* text);

    size_t GetPointCount() const { return m_Points.GetCount(); }
    const CFPoint& GetPoint(size_t index) const { return m_Points[index]; }
    const CFPoint* GetPoints() const { return m_Points.GetData(); }
    bool IsClosed() const;
    const CIntRect& GetBounds() const { return m_Bounds; }
    const CFPoint& GetCentre() const { return m_Centre; }
    // The edge cache, rebuilt when stale.
    uint32_t GetFlags() const;
    const CPolygonEdge& GetEdge(size_t index) const;
    size_t GetEdgeCount() const;

    CIntRect GetBoundsAt(const CFPoint& position) const;
    CIntRect GetSweptBoundsAt(const CFPoint& position, const CMovementSegment& motion) const;
    float GetSegmentLength(int index) const;
    CFPoint PointAlongSegment(int index, float distance) const;
    // The lengths of the first n edges (n = 0: all), added from the last of them down. The sum is kept for the last
    // n asked until the edges are built again.
    float GetLength(int n) const;
    // The edge cache as one array of GetEdgeCount() edges (null when there are none), rebuilt when stale.
    const CPolygonEdge* GetEdgeData() const {
        EnsureEdges();
        return m_Edges.GetData();
    }
    float GetTotalTurn() const;
    bool HasTurnsBothWays() const;

    bool ContainsPoint(float x, float y) const;
    bool IsNear(float x, float y, float radius) const;
    // The edge nearest to a circle that touches it, among the first edgeCount edges (-1: all); -1 when none.
    int NearestSegment(const CFPoint& centre, float radius, float* distance, int edgeCount, float* along) const;
    // The vertex nearest to the point, without the excluded index and the closing duplicate; -1 when none.
    int NearestPoint(const CFPoint& point, float* squaredDistance, int excluded) const;

    bool SweptBoundsOverlap(const CFPoint& position, const CPolygon2D& other, const CFPoint& otherPosition,
                            const CMovementSegment& motion, int margin) const;
    bool SweepPoint(const CFPoint& position, const CFPoint& point, const CMovementSegment& motion,
                    CPolygonContact& contact, int mode, PolygonContactFilter filter = nullptr,
                    void* filterContext = nullptr) const;
    bool SweepVertices(const CFPoint& position, const CPolygon2D& other, const CFPoint& otherPosition,
                       const CMovementSegment& motion, CPolygonContact& contact) const;
    // The earliest contact, earlier than the time already in the contact, of this polygon moving from position
    // along the motion against the other polygon standing at otherPosition.
    bool Collide(const CFPoint& position, const CPolygon2D& other, const CFPoint& otherPosition,
                 const CMovementSegment& motion, CPolygonContact& contact) const;
    bool Intersect(const CFPoint& position, const CPolygon2D* other, const CFPoint& otherPosition) const;

    // Draws the edges as one-pixel lines, leaving out `skip` edges at the end; a single point is drawn as a pixel in
    // a small box.
    void Draw(CFrameInterface* target, float x, float y, const CColor& colour, int skip = 0) const;
    // Numbers the points that start the edges Draw draws (firstNumber, firstNumber + 1, ...) in the font, each
    // centred half a line of the font out along its edge's normal.
    void DrawPointNumbers(CFrameInterface* target, float x, float y, CFont* font, int skip = 0,
                          int firstNumber = 0) const;

private:
    void PointsChanged();
    void RebuildEdges() const;
    void EnsureEdges() const {
        if (m_Edges.GetCount() == 0 && m_Points.GetCount() >= 2)
            RebuildEdges();
    }
    // The number of vertices without the closing duplicate.
    size_t GetVertexCount() const;

    CDynamicArray<CFPoint> m_Points;
    mutable CDynamicArray<CPolygonEdge> m_Edges;
    // GetLength's last answer and the edge count it summed (0: none kept); forgotten when the edges are rebuilt.
    mutable size_t m_LengthEdges = 0;
    mutable float m_Length = 0.0f;
    CIntRect m_Bounds;
    mutable uint32_t m_Flags = 0;
    CFPoint m_Centre;
};

bool CircleTouchesSegment(const CFPoint& start, float length, const CFPoint& direction, const CFPoint& centre,
                          float radius, CFPoint* normal, float* distance, float* along);
bool CircleNearSegment(const CFPoint& start, float length, const CFPoint& direction, const CFPoint& centre,
                       float radius);
// How far the centre moves along the unit direction before the circle first touches the point; 0 when never.
float TimeToTouchPoint(const CFPoint& direction, const CFPoint& point, const CFPoint& centre, float radius);
bool SweepCircleAgainstSegment(const CFPoint& start, const CFPoint& direction, const CMovementSegment& motion,
                               const CFPoint& centre, float radius, const CFPoint& end, const CFPoint& segmentNormal,
                               float length, float& time, CFPoint& push, CFPoint& contactNormal);

// Clips rect to bounds edge by edge (top, bottom, left, right); false as soon as it becomes empty.
bool IntersectRect(const CIntRect& bounds, CIntRect& rect);

// A polygon member of an object: one text line of "x, y" pairs, or a "POLY2D" block in binary streams.
class CPolygon2DProperty : public CProperty {
public:
    CPolygon2DProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                       const CPolygon2D* defaultPolygon);

    CProperty* Clone() const override { return new CPolygon2DProperty(*this); }
    bool IsSimple() const override { return true; }
    CPropertyEditor* CreateEditor(CObjectEditor*, CObject*, CProperty*, const CJString&) override { return nullptr; }
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void SetDefault(CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void* AllocateValue() const override;
    void FreeValue(void* block) const override;
    void* AllocateValueArray(size_t count) const override;
    void FreeValueArray(void* block) const override;
    void CopyValueBytes(void* destination, const void* source) const override;

    const CPolygon2D* GetDefaultPolygon() const { return m_Default; }
    // A class may give an inherited polygon property a default of its own; the polygon must outlive the property.
    void SetDefaultPolygon(const CPolygon2D* polygon) { m_Default = polygon; }

private:
    const CPolygon2D* m_Default;
};

bool PolygonsEqual(const CPolygon2D& a, const CPolygon2D& b);
