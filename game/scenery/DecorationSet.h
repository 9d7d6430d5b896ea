// CDecorationSet, the decorations of one level layer: drawn in array order into a cached composite picture that is
// made again only when the set's checksum (every decoration's settings, the size and the backdrop) changes, so a
// frame of play costs one blit of the composite. A level holds two: the one the playfield draws behind the bricks
// and the one projected onto its canvas bricks.
#pragma once

#include "engine/object/ArrayProperties.h"
#include "engine/object/IntPoint.h"
#include "engine/object/Object.h"
#include "game/scenery/Decoration.h"

#include <cstdint>
#include <vector>

class CFrame;

class CDecorationSet : public CObject {
public:
    // The composite's size is clamped into these bounds at every render.
    static constexpr int32_t kMinWidth = 800;
    static constexpr int32_t kMaxWidth = 1600;
    static constexpr int32_t kMinHeight = 600;
    static constexpr int32_t kMaxHeight = 1200;

    CDecorationSet();
    ~CDecorationSet() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Continues a CRC-32 over every decoration and the size.
    virtual uint32_t Checksum(uint32_t seed) const;
    // The finished CRC-32 of the set.
    virtual uint32_t GetChecksum() const;

    // Draws the composite into the context's frame at (0, 0).
    void Draw(CDecorationDrawContext& context);
    // The composite, made again when the checksum changed; the checksum it was made from goes into the context.
    CFrame* RenderCached(CDecorationDrawContext& context);
    // The backdrop, then every shown decoration in order, into the context's frame.
    void DrawFromScratch(CDecorationDrawContext& context);
    // The topmost shown decoration containing the point, or null.
    CDecoration* HitTest(const CFPoint& point);
    // Appends every shown decoration inside the rectangle, in array order.
    void CollectMatching(std::vector<CDecoration*>& out, const CIntRect& rect);
    // Takes the decoration out of the set without deleting it (the caller owns it); false when it is not in it.
    bool Remove(CDecoration* decoration);
    // Appends a decoration that the set then owns.
    void Add(CDecoration* decoration);
    // Frees the composite and every decoration's blur cache.
    void ReleaseFrames();

    int32_t GetCount() const { return m_Decorations.GetCount(); }
    CDecoration* GetAt(int32_t index) const { return m_Decorations[static_cast<size_t>(index)]; }
    const CFrame* GetComposite() const { return m_Composite; }
    // How often the composite was drawn from scratch.
    int GetRenderCount() const { return m_RenderCount; }

    // The sets that hold a composite now, oldest first (the playfield frees those of other rounds).
    static const std::vector<CDecorationSet*>& GetSetsHoldingImages();

    CPropertyArray<CDecoration*> m_Decorations;
    CIntPoint m_Size{800, 600};
    float m_Opacity = 1.0f;

private:
    void ForgetComposite();

    CFrame* m_Composite = nullptr;
    bool m_CompositeValid = false;
    uint32_t m_CompositeChecksum = 0;
    int m_RenderCount = 0;
};

// A CRC-32 under way continued with a decoration set's checksum; other objects leave it unchanged.
uint32_t AddDecorationSetChecksum(CObject* decorationSet, uint32_t crc);
