// CDecoration, the base of the static ornaments a level designer lays over a level (decals and vector shapes, in
// their own files), and CDecorationGroup, which holds several of them as one. A decoration draws itself into the
// draw context's frame; one with a blur radius is rendered once into a blurred cache of its own and redrawn from
// it until its settings (seen through its checksum) change.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/FPoint.h"
#include "engine/object/IntRect.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFrame;
class CFrameInterface;

// What a drawing pass hands to the decorations: the frame to draw into, the picture behind the set (or null) and
// the checksum the set writes back.
struct CDecorationDrawContext {
    CFrameInterface* m_Target = nullptr;
    CFrame* m_Backdrop = nullptr;
    uint32_t m_Checksum = 0;
};

// What the editor's outline pass hands to the decorations.
struct CDecorationOutlineContext {
    CFrameInterface* m_Target = nullptr;
    bool m_Show = true;
    float m_Alpha = 1.0f;
};

// Checksums continue a CRC-32 with the bytes of each field as stored (floats as their four bytes).
uint32_t ChecksumBytes(uint32_t seed, const void* data, size_t size);
uint32_t ChecksumFloat(uint32_t seed, float value);
uint32_t ChecksumInt(uint32_t seed, int32_t value);
uint32_t ChecksumPoint(uint32_t seed, const CFPoint& point);
uint32_t ChecksumBool(uint32_t seed, bool value);

class CDecoration : public CObject {
public:
    CDecoration();
    ~CDecoration() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void OnPropertyEdited(const CPropertyChange& change) override;
    virtual void DrawEditorOutline(const CDecorationOutlineContext& context) = 0;
    virtual bool HitTest(const CFPoint& point) = 0;
    virtual bool IsInRect(const CIntRect& rect) = 0;
    virtual void Move(float dx, float dy);
    // angle in radians, turned about the centre.
    virtual void Rotate(float angle, const CFPoint& centre) = 0;
    virtual void Scale(float sx, float sy, const CFPoint& centre) = 0;
    virtual void GetBounds(CIntRect& out) = 0;
    // Frees the blur cache.
    virtual void ReleaseCache();
    // Continues a CRC-32 over position, shown flag and blur radius; kinds append their own fields.
    virtual uint32_t Checksum(uint32_t seed) const;
    virtual void DrawUnblurred(CDecorationDrawContext& context) = 0;

    // Draws the decoration, through its blur cache when it has a blur radius.
    void Draw(CDecorationDrawContext& context);
    void SetPosition(float x, float y);
    void SetPositionFromPoint(const CFPoint& point) { SetPosition(point.x, point.y); }
    // How often the blur cache was made (tests and the benchmark count re-renders).
    int GetBlurRenderCount() const { return m_BlurRenderCount; }
    const CFrame* GetBlurCache() const { return m_BlurCache; }

    bool m_Shown = true;
    CFPoint m_Position;
    float m_BlurRadius = 0.0f;

private:
    CFrame* m_BlurCache = nullptr;
    uint32_t m_BlurCacheChecksum = 0;
    int m_BlurRenderCount = 0;
};

// Several decorations handled as one. The group's own position is saved but moves nothing; its blur radius blurs
// the group as a whole, on top of each child's own blur.
class CDecorationGroup : public CDecoration {
public:
    CDecorationGroup();
    ~CDecorationGroup() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void DrawEditorOutline(const CDecorationOutlineContext& context) override;
    bool HitTest(const CFPoint& point) override;
    bool IsInRect(const CIntRect& rect) override;
    void Move(float dx, float dy) override;
    void Rotate(float angle, const CFPoint& centre) override;
    void Scale(float sx, float sy, const CFPoint& centre) override;
    // The union of the children's bounds; a rectangle of four zeros counts as empty.
    void GetBounds(CIntRect& out) override;
    void ReleaseCache() override;
    uint32_t Checksum(uint32_t seed) const override;
    void DrawUnblurred(CDecorationDrawContext& context) override;

    int32_t GetCount() const { return m_pChildren.GetCount(); }
    CDecoration* GetChild(int32_t index) const { return m_pChildren[static_cast<size_t>(index)]; }
    // Inserts at index 0; the group owns the child afterwards.
    void InsertFront(CDecoration* decoration);
    // Removes and returns the last child (the caller owns it), null when there is none.
    CDecoration* TakeLast();

    CPropertyArray<CDecoration*> m_pChildren;
};

// Unites b into a: a rectangle whose four values are 0 counts as empty.
void UniteDecorationBounds(CIntRect& a, const CIntRect& b);
