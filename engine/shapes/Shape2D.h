// CShape2D is the engine's vector path: move, line, cubic and quadratic commands over a list of float points,
// edited point by point by the shape editor, persisted as one text line through CShape2DProperty and handed to the
// shape renderers as an Anti-Grain Geometry path. The outline helpers (arrow, arc, ellipse, circle) live here too.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/FPoint.h"
#include "engine/object/MemoryPool.h"
#include "engine/object/Property.h"

#include <agg_path_storage.h>

#include <cstdint>

class CFrameInterface;

namespace Harvelton {

// Command codes of a shape.
enum EShape2DCommand : int32_t {
    kShape2DMove = 0,
    kShape2DLine = 1,
    kShape2DCubic = 2,
    kShape2DQuadratic = 3,
};

// The description of one command of a shape.
struct CShape2DSegment {
    int32_t m_Kind = 0;
    CFPoint m_Start;
    CFPoint m_End;
    CFPoint m_Control1;
    CFPoint m_Control2;
    int32_t m_FirstPointIndex = 0;

    CFPoint Evaluate(float t) const;
    CFPoint GetDerivative(float t) const;
};

class CShape2D : public CPooledClassBase {
public:
    static constexpr float kNoDistance = 8999999488.0f;

    explicit CShape2D(int32_t fillRule = 1, int capacity = 10);
    CShape2D(const CShape2D& other);
    CShape2D& operator=(const CShape2D& other);
    virtual ~CShape2D();

    void CopyFrom(const CShape2D& other);
    bool IsEqual(const CShape2D& other) const;
    void Clear();

    const CFPoint& AddPoint(const CFPoint& point);
    void MoveTo(float x, float y);
    const CFPoint& LineToPoint(const CFPoint& point);
    void LineTo(float x, float y);
    void AddQuadratic(const CFPoint& control, const CFPoint& end);
    void AddQuadraticXY(float cx, float cy, float ex, float ey);
    void AddCubic(const CFPoint& control1, const CFPoint& control2, const CFPoint& end);
    const CFPoint& AddCubicXY(float c1x, float c1y, float c2x, float c2y, float ex, float ey);
    // A line back to point 0; an empty shape stays empty.
    void ClosePath();

    void SetPoint(int n, const CFPoint& point);
    bool IsClosedLoop() const;
    bool GetSegment(int n, CShape2DSegment& segment) const;
    // The command owning point pointIndex and the point's place within it; -1 when there is none.
    int FindSegmentOfPoint(int pointIndex, int& indexWithin) const;
    bool DistanceToSegment(int n, const CFPoint& point, float& t, float& bestDistance) const;
    bool DistanceToSegment(int n, const CFPoint& point, float& t) const {
        float best = kNoDistance;
        return DistanceToSegment(n, point, t, best);
    }
    int FindNearestPoint(const CFPoint& point, float& t, float& bestDistance) const;
    int FindNearestPoint(const CFPoint& point, float& t) const {
        float best = kNoDistance;
        return FindNearestPoint(point, t, best);
    }
    bool ConvertSegment(int n, int32_t kind);
    bool SplitSegment(int n, float t);
    void DeletePoint(int n);
    // Appends the shape to an AGG path_storage (curves flattened with AGG's default approximation).
    void AppendToPath(agg::path_storage& path) const;

    int GetPointCount() const { return static_cast<int>(m_Points.GetCount()); }
    int GetCommandCount() const { return static_cast<int>(m_Commands.GetCount()); }
    const CFPoint& GetPoint(int n) const { return m_Points[static_cast<size_t>(n)]; }
    int32_t GetCommand(int n) const { return m_Commands[static_cast<size_t>(n)]; }
    // The number of points a command code consumes.
    static int GetPointsOfCommand(int32_t code);

    int32_t m_FillRule = 1;
    CDynamicArray<CFPoint> m_Points;
    CDynamicArray<int32_t> m_Commands;

private:
    void AppendCommand(int32_t code) { m_Commands.Append(code); }
    // Index of the first point of command n.
    int GetFirstPointOfCommand(int n) const;
};

// Distance from point to the segment a-b; accepted (t and bestDistance updated) only when strictly below
// bestDistance.
bool DistanceToLineSegment(const CFPoint& point, const CFPoint& a, const CFPoint& b, float& t, float& bestDistance);

// The one-line text form of a shape ("[ ] :M 0, 0 :L 10, 0 ...") and its reader.
void FormatShape2DText(const CShape2D& shape, CJString& out);
void ParseShape2DText(CShape2D& shape, const char* text);

} // namespace Harvelton

// A property whose member is a CShape2D held by value.
class CShape2DProperty : public CProperty {
public:
    CShape2DProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind,
                     const Harvelton::CShape2D* defaultShape);

    CProperty* Clone() const override { return new CShape2DProperty(*this); }
    bool IsSimple() const override { return false; }
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void SetDefault(CObject* object) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void* AllocateValue() const override;
    void FreeValue(void* block) const override;
    void* AllocateValueArray(size_t count) const override;
    void FreeValueArray(void* block) const override;

private:
    const Harvelton::CShape2D* m_DefaultShape;
};

// Outline helpers: each draws with the frame's float line operation at width 1.
void DrawArrow(CFrameInterface* frame, const CFPoint& start, float angle, float yScale, const CColor& colour,
               float length);
void DrawArc(CFrameInterface* frame, const CFPoint& centre, float radius, float yRatio, const CColor& colour,
             float startAngle, float endAngle, bool connectToCentre, float rotation);
void DrawEllipse(CFrameInterface* frame, const CFPoint& centre, float radius, float yRatio, float rotation,
                 const CColor& colour);
void DrawCircle(CFrameInterface* frame, const CFPoint& centre, float radius, const CColor& colour);
// The number of lines DrawArc draws for a radius and y ratio.
int GetArcSegmentCount(float radius, float yRatio);
