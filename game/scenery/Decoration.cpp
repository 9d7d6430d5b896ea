// The decoration base with its blurred cache, and the decoration group.
#include "game/scenery/Decoration.h"

#include "engine/blit/BlitTrans.h"
#include "engine/files/ZipArchive.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/shapes/BlurRenderer.h"
#include "game/bricks/BrickServices.h"

#include <cstring>

namespace {

// Decorations show only inside a composite of at most 1600 x 1200 pixels: a blur cache never reaches further out
// than that area grown by the blur radius, however large the decoration's own bounds are.
constexpr int32_t kLargestComposite[2] = {1600, 1200};

// The children's array property, kept after registration because InsertFront and TakeLast resize
// the array through it rather than through the array itself.
CPropertyArrayProperty* g_GroupChildrenProperty = nullptr;

// Registers the two saved settings every decoration kind inherits. The blur radius is edited in
// pixels within 0..255, and Draw clamps to the same upper bound.
void RegisterDecoration() {
    CClassInfo* info = CDecoration::SGetClassInfo();
    info->AddProperty(new CFPointProperty("Position", PROPERTY_MEMBER(CDecoration, m_Position), kPropertyNormal, 0.0f,
                                          0.0f, nullptr));
    info->AddProperty(new CFloatProperty("Blur Radius", "pixels", PROPERTY_MEMBER(CDecoration, m_BlurRadius),
                                         kPropertyNormal, 0.0f, nullptr, 0.0f, 255.0f, 1.0));
}

void RegisterDecorationGroup() {
    g_GroupChildrenProperty = new CPropertyArrayProperty(
        "Decoration Group", PROPERTY_ARRAY_MEMBER(CDecorationGroup, m_pChildren), true,
        new CPObjectProperty("Grouped Decoration", 0, sizeof(CObject*), 0, CDecoration::SGetClassInfo()),
        kPropertyNormal, nullptr);
    CDecorationGroup::SGetClassInfo()->AddProperty(g_GroupChildrenProperty);
}

// Four zeros is the only value the bounds helpers treat as "nothing". A rectangle such as (-1, -1,
// 0, 0) does not count as empty here.
bool IsZeroRect(const CIntRect& rect) {
    return rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0;
}

} // namespace

// Continues an unfinished CRC-32, so calls can be chained field by field. The caller finishes the
// value when it needs one.
uint32_t ChecksumBytes(uint32_t seed, const void* data, size_t size) {
    return ZipCrc32Update(seed, data, size);
}

// Copies the float's bytes in memory order, so equal bit patterns give equal checksums. 0.0f and
// -0.0f differ.
uint32_t ChecksumFloat(uint32_t seed, float value) {
    uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    return ZipCrc32Update(seed, bytes, 4);
}

// Writes the four bytes low byte first whatever the host's order. 0x01020304 feeds 04 03 02 01.
uint32_t ChecksumInt(uint32_t seed, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return ZipCrc32Update(seed, bytes, 4);
}

uint32_t ChecksumPoint(uint32_t seed, const CFPoint& point) {
    return ChecksumFloat(ChecksumFloat(seed, point.x), point.y);
}

uint32_t ChecksumBool(uint32_t seed, bool value) {
    const uint8_t byte = value ? 1 : 0;
    return ZipCrc32Update(seed, &byte, 1);
}

// Grows a to cover b, skipping an empty b and taking b whole when a is still empty. For example, a
// = (5, 5, 10, 10) and b = (2, 8, 7, 20) give (2, 5, 10, 20).
void UniteDecorationBounds(CIntRect& a, const CIntRect& b) {
    if (IsZeroRect(b))
        return;
    if (IsZeroRect(a)) {
        a = b;
        return;
    }
    a.Set(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
}

IMPLEMENT_CLASS_INFO(CDecoration, CObject::SGetClassInfo(), 1.0f, true, RegisterDecoration);

CDecoration::CDecoration() {
    ConstructPropertyMembers(SGetClassInfo());
}

// Frees the blur cache before the property members go, so a decoration never leaves its cache
// behind.
CDecoration::~CDecoration() {
    delete m_BlurCache;
    DestroyPropertyMembers(SGetClassInfo());
}

// Hands the edit to the base object first, then calls the level-editor refresh hook only when one
// has been installed.
void CDecoration::OnPropertyEdited(const CPropertyChange& change) {
    CObject::OnPropertyEdited(change);
    // As for a brick: the level editor shows the edit at once and frames the selection anew.
    if (GetBrickServices().m_RefreshLevelEditor != nullptr)
        GetBrickServices().m_RefreshLevelEditor();
}

void CDecoration::Move(float dx, float dy) {
    m_Position.x += dx;
    m_Position.y += dy;
}

// Nulls the pointer after freeing it. Draw then sees a missing cache and renders again, and the
// destructor's delete finds nothing left.
void CDecoration::ReleaseCache() {
    delete m_BlurCache;
    m_BlurCache = nullptr;
}

// Covers only the base fields. Subclasses chain their own fields after this, so a change to any
// drawn setting gives a different checksum.
uint32_t CDecoration::Checksum(uint32_t seed) const {
    seed = ChecksumPoint(seed, m_Position);
    seed = ChecksumBool(seed, m_Shown);
    return ChecksumFloat(seed, m_BlurRadius);
}

void CDecoration::SetPosition(float x, float y) {
    m_Position.x = x;
    m_Position.y = y;
}

// Without blur, draws straight into the target; the negated test also sends a NaN radius this way.
// With blur, the cache is remade whenever the checksum differs from the one it was made from.
// Otherwise the stored picture is reused.
void CDecoration::Draw(CDecorationDrawContext& context) {
    if (!(m_BlurRadius > 0.0f)) {
        DrawUnblurred(context);
        return;
    }
    // Seeded with 0 and never finished, since the value is only compared with the one stored when
    // the cache was made.
    const uint32_t checksum = Checksum(0);
    if (m_BlurCache == nullptr || checksum != m_BlurCacheChecksum) {
        ReleaseCache();
        // Radii beyond the property's range (set by other means than the editors) blur as its largest.
        const float radius = std::min(m_BlurRadius, 255.0f);
        // The cache is grown by the whole radius so the blur has room to spread. For example,
        // radius 2.3 gives grow 3, and bounds (10, 10, 50, 40) become (7, 7, 53, 43). That lies
        // inside the reach (-3, -3, 1603, 1203), so the area stays (7, 7, 53, 43).
        const int32_t grow = CeilToInt(radius);
        CIntRect bounds;
        GetBounds(bounds);
        bounds.Inflate(grow, grow);
        CIntRect reach;
        reach.Set(-grow, -grow, kLargestComposite[0] + grow, kLargestComposite[1] + grow);
        CIntRect area;
        // The checksum is stored even when the area turns out empty. In that case no cache exists,
        // and nothing is drawn this time.
        m_BlurCacheChecksum = checksum;
        if (!area.Intersect(bounds, reach))
            return;
        m_BlurCache = new CFrame;
        // The cache is given the area's top-left as its offset and cleared before drawing.
        m_BlurCache->AllocateAndBuildRows(area.Width(), area.Height(), 32);
        m_BlurCache->SetOffset(area.left, area.top);
        m_BlurCache->Clear();
        CRespectDestAlphaProxyFrame proxy(m_BlurCache);
        // Redirects the context's target into the cache for DrawUnblurred and then restores it, so
        // the caller's context leaves unchanged.
        CFrameInterface* target = context.m_Target;
        context.m_Target = &proxy;
        DrawUnblurred(context);
        context.m_Target = target;
        CBlurRenderer blur(radius, 0);
        m_BlurCache->BlitTo(&blur);
        ++m_BlurRenderCount;
    }
    // Drawn only when a cache exists, which an empty area prevents, and when there is a target to
    // draw into.
    if (m_BlurCache != nullptr && context.m_Target != nullptr)
        context.m_Target->BlitAt(m_BlurCache, 0, 0, GetBlitTrans());
}

// ---------------------------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CDecorationGroup, CDecoration::SGetClassInfo(), 1.0f, false, RegisterDecorationGroup);

CDecorationGroup::CDecorationGroup() {
    ConstructPropertyMembers(SGetClassInfo());
}

CDecorationGroup::~CDecorationGroup() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Each group operation forwards to every non-null child in array order. The group's own position
// and fields take no part.
void CDecorationGroup::DrawEditorOutline(const CDecorationOutlineContext& context) {
    for (CDecoration* child : m_pChildren)
        if (child != nullptr)
            child->DrawEditorOutline(context);
}

// True as soon as any child reports a hit; later children are not asked.
bool CDecorationGroup::HitTest(const CFPoint& point) {
    for (CDecoration* child : m_pChildren)
        if (child != nullptr && child->HitTest(point))
            return true;
    return false;
}

bool CDecorationGroup::IsInRect(const CIntRect& rect) {
    for (CDecoration* child : m_pChildren)
        if (child != nullptr && child->IsInRect(rect))
            return true;
    return false;
}

void CDecorationGroup::Move(float dx, float dy) {
    for (CDecoration* child : m_pChildren)
        if (child != nullptr)
            child->Move(dx, dy);
}

void CDecorationGroup::Rotate(float angle, const CFPoint& centre) {
    for (CDecoration* child : m_pChildren)
        if (child != nullptr)
            child->Rotate(angle, centre);
}

void CDecorationGroup::Scale(float sx, float sy, const CFPoint& centre) {
    for (CDecoration* child : m_pChildren)
        if (child != nullptr)
            child->Scale(sx, sy, centre);
}

// Starts from the empty rectangle, so a group without children, or with only null ones, reports
// (0, 0, 0, 0).
void CDecorationGroup::GetBounds(CIntRect& out) {
    out.Set(0, 0, 0, 0);
    for (CDecoration* child : m_pChildren) {
        if (child == nullptr)
            continue;
        CIntRect bounds;
        child->GetBounds(bounds);
        UniteDecorationBounds(out, bounds);
    }
}

// Frees the group's own cache and then each child's, so every level of a nested group lets go of
// its pictures.
void CDecorationGroup::ReleaseCache() {
    CDecoration::ReleaseCache();
    for (CDecoration* child : m_pChildren)
        if (child != nullptr)
            child->ReleaseCache();
}

// The group's own fields come first, then each child in order. Reordering children therefore
// changes the checksum and forces a redraw.
uint32_t CDecorationGroup::Checksum(uint32_t seed) const {
    seed = CDecoration::Checksum(seed);
    for (const CDecoration* child : m_pChildren)
        if (child != nullptr)
            seed = child->Checksum(seed);
    return seed;
}

// Calls each child's Draw, not DrawUnblurred, so a child's own blur is applied before the group's
// blur is laid over the whole.
void CDecorationGroup::DrawUnblurred(CDecorationDrawContext& context) {
    for (CDecoration* child : m_pChildren)
        if (child != nullptr)
            child->Draw(context);
}

void CDecorationGroup::InsertFront(CDecoration* decoration) {
    // Called for its effect only, so that class registration has set g_GroupChildrenProperty
    // before the next line uses it.
    SGetClassInfo();
    // Grows the array by one with index 0 as the place of change, then fills the new front slot.
    g_GroupChildrenProperty->SetCount(this, m_pChildren.GetCount() + 1, 0);
    m_pChildren[0] = decoration;
}

CDecoration* CDecorationGroup::TakeLast() {
    const int32_t count = m_pChildren.GetCount();
    if (count == 0)
        return nullptr;
    CDecoration* last = m_pChildren[static_cast<size_t>(count - 1)];
    // The slot is emptied before the count shrinks, so the shrink sees null there rather than the
    // child being handed to the caller.
    m_pChildren[static_cast<size_t>(count - 1)] = nullptr;
    g_GroupChildrenProperty->SetCount(this, count - 1);
    return last;
}
