// The decoration set: its composite picture, redrawn only after a change, and the editor's lookups.
#include "game/scenery/DecorationSet.h"

#include "engine/blit/BlitTrans.h"
#include "engine/files/ZipArchive.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/object/PointProperty.h"

#include <algorithm>

namespace {

// Time spans for the cached render and for full redraws, so the two costs can be compared.
CPerformanceMonitor g_CompositeMonitor("DecorationSet_GetCompositFrame");
CPerformanceMonitor g_FromScratchMonitor("DecorationSet_DrawFromScratch");

CPropertyArrayProperty* g_DecorationsProperty = nullptr;

// Never destroyed: sets held by lists that are torn down at exit still leave it then.
std::vector<CDecorationSet*>& SetsHoldingImages() {
    // Allocated and never freed, so ForgetComposite, run from destructors during exit, still finds
    // a live vector.
    static auto* s_Sets = new std::vector<CDecorationSet*>;
    return *s_Sets;
}

// Registers the decoration array and the composite size, whose default 800 x 600 equals the
// smallest allowed size.
void RegisterDecorationSet() {
    g_DecorationsProperty = new CPropertyArrayProperty(
        "HarveltonOnly/Decorations", PROPERTY_ARRAY_MEMBER(CDecorationSet, m_Decorations), true,
        new CPObjectProperty("Decoration", 0, sizeof(CObject*), 0, CDecoration::SGetClassInfo()),
        kPropertyHarveltonOnly, nullptr);
    CClassInfo* info = CDecorationSet::SGetClassInfo();
    info->AddProperty(g_DecorationsProperty);
    info->AddProperty(
        new CPointProperty("Size", PROPERTY_MEMBER(CDecorationSet, m_Size), kPropertyNormal, 800, 600, nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CDecorationSet, CObject::SGetClassInfo(), 1.0f, false, RegisterDecorationSet);

CDecorationSet::CDecorationSet() {
    ConstructPropertyMembers(SGetClassInfo());
}

CDecorationSet::~CDecorationSet() {
    ForgetComposite();
    DestroyPropertyMembers(SGetClassInfo());
}

// Chains each non-null decoration in array order, then the size. A change in order, in any
// decoration or in the size alters the result.
uint32_t CDecorationSet::Checksum(uint32_t seed) const {
    for (const CDecoration* decoration : m_Decorations)
        if (decoration != nullptr)
            seed = decoration->Checksum(seed);
    return ChecksumInt(ChecksumInt(seed, m_Size.x), m_Size.y);
}

// Starts the CRC at the zip start value and finishes it. Checksum itself leaves the value
// unfinished for chaining.
uint32_t CDecorationSet::GetChecksum() const {
    return ZipCrc32Final(Checksum(kZipCrc32Start));
}

CFrame* CDecorationSet::RenderCached(CDecorationDrawContext& context) {
    CPerformanceMonitorSpan span(g_CompositeMonitor);
    // The backdrop is part of the picture: its identity (the low four bytes of its address) joins the checksum.
    const uint32_t backdrop = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context.m_Backdrop));
    // The backdrop's address is added after the finished set checksum. Switching to another
    // backdrop frame therefore invalidates the composite even if the set is unchanged.
    const uint32_t checksum = ChecksumInt(GetChecksum(), static_cast<int32_t>(backdrop));
    if (m_CompositeValid && checksum != m_CompositeChecksum)
        m_CompositeValid = false;
    // The clamp writes back into the saved size. For example, a size of 2000 x 500 becomes 1600 x
    // 600, and a composite of any other size is dropped and made anew.
    m_Size.x = std::clamp(m_Size.x, kMinWidth, kMaxWidth);
    m_Size.y = std::clamp(m_Size.y, kMinHeight, kMaxHeight);
    if (m_Composite != nullptr && (m_Composite->GetWidth() != m_Size.x || m_Composite->GetHeight() != m_Size.y))
        ForgetComposite();
    if (m_Composite == nullptr) {
        // Shapes and blurs render into 32-bit frames only, so the composite is one whatever the screen's depth;
        // its alpha lets the backdrop show through where nothing is drawn.
        m_Composite = new CFrame;
        m_Composite->AllocateAndBuildRows(m_Size.x, m_Size.y, 32);
        m_CompositeValid = false;
        // Each new composite is recorded in creation order, and ForgetComposite takes the record
        // out again.
        SetsHoldingImages().push_back(this);
    }
    if (!m_CompositeValid) {
        m_CompositeValid = true;
        m_CompositeChecksum = checksum;
        // Cleared to fully transparent before redrawing, so areas nothing covers stay see-through.
        m_Composite->Fill(CColor(0, 0, 0, 0));
        CRespectDestAlphaProxyFrame proxy(m_Composite);
        // The target is swapped for the composite proxy during the redraw and restored afterwards,
        // leaving the caller's context as it was.
        CFrameInterface* target = context.m_Target;
        context.m_Target = &proxy;
        DrawFromScratch(context);
        context.m_Target = target;
    }
    // Written back on both paths, so the caller can tell which picture it was given.
    context.m_Checksum = m_CompositeChecksum;
    return m_Composite;
}

void CDecorationSet::DrawFromScratch(CDecorationDrawContext& context) {
    CPerformanceMonitorSpan span(g_FromScratchMonitor);
    ++m_RenderCount;
    // The backdrop is drawn into the composite only at full opacity. Below that, Draw blits it
    // separately so that it is not faded.
    if (context.m_Backdrop != nullptr && m_Opacity >= 1.0f)
        context.m_Target->BlitAt(context.m_Backdrop, 0, 0, GetBlitTrans());
    // Drawn in array order, so later decorations cover earlier ones. Hidden or null entries are
    // skipped.
    for (int32_t i = 0; i < m_Decorations.GetCount(); ++i) {
        CDecoration* decoration = m_Decorations[static_cast<size_t>(i)];
        if (decoration != nullptr && decoration->m_Shown)
            decoration->Draw(context);
    }
}

void CDecorationSet::Draw(CDecorationDrawContext& context) {
    // An empty set draws nothing: no composite is made for it.
    if (context.m_Target == nullptr || (m_Decorations.GetCount() == 0 && context.m_Backdrop == nullptr))
        return;
    CFrame* composite = RenderCached(context);
    // At full opacity the play frame costs one blit. Otherwise the backdrop goes down unfaded and
    // the composite is blended over it; at opacity 0.5 the decorations show at half strength over
    // the full backdrop.
    if (m_Opacity >= 1.0f) {
        context.m_Target->BlitAt(composite, 0, 0, GetBlitTrans());
        return;
    }
    if (context.m_Backdrop != nullptr)
        context.m_Target->BlitAt(context.m_Backdrop, 0, 0, GetBlitTrans());
    COpacityProxyFrame faded(context.m_Target, m_Opacity);
    faded.BlitAt(composite, 0, 0, GetBlitTrans());
}

CDecoration* CDecorationSet::HitTest(const CFPoint& point) {
    // Walks from the last entry to the first because later decorations are drawn on top, so the
    // first hit is the one the user sees.
    for (int32_t i = m_Decorations.GetCount() - 1; i >= 0; --i) {
        CDecoration* decoration = m_Decorations[static_cast<size_t>(i)];
        if (decoration != nullptr && decoration->m_Shown && decoration->HitTest(point))
            return decoration;
    }
    return nullptr;
}

void CDecorationSet::CollectMatching(std::vector<CDecoration*>& out, const CIntRect& rect) {
    for (CDecoration* decoration : m_Decorations)
        if (decoration != nullptr && decoration->m_Shown && decoration->IsInRect(rect))
            out.push_back(decoration);
}

// Compares by pointer and removes only the first match.
bool CDecorationSet::Remove(CDecoration* decoration) {
    for (int32_t i = 0; i < m_Decorations.GetCount(); ++i) {
        if (m_Decorations[static_cast<size_t>(i)] != decoration)
            continue;
        // An editor showing the decoration lets go of it first.
        NotifyObjectDeleted(decoration);
        m_Decorations[static_cast<size_t>(i)] = nullptr;
        // The slot is nulled first, then the count shrinks with i as the place of change, closing
        // the gap after it.
        g_DecorationsProperty->SetCount(this, m_Decorations.GetCount() - 1, i);
        return true;
    }
    return false;
}

void CDecorationSet::Add(CDecoration* decoration) {
    // Makes sure registration has set g_DecorationsProperty. AppendElement then gives the new
    // slot's address to store the pointer in.
    SGetClassInfo();
    *static_cast<CDecoration**>(g_DecorationsProperty->AppendElement(this)) = decoration;
}

void CDecorationSet::ReleaseFrames() {
    ForgetComposite();
    for (CDecoration* decoration : m_Decorations)
        if (decoration != nullptr)
            decoration->ReleaseCache();
}

void CDecorationSet::ForgetComposite() {
    if (m_Composite == nullptr)
        return;
    delete m_Composite;
    m_Composite = nullptr;
    m_CompositeValid = false;
    std::vector<CDecorationSet*>& sets = SetsHoldingImages();
    // Erases every occurrence of this set from the holder list, so it never stays listed once its
    // composite is freed.
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
}

const std::vector<CDecorationSet*>& CDecorationSet::GetSetsHoldingImages() {
    return SetsHoldingImages();
}

// Continues an unfinished CRC with the set's unfinished checksum. Null pointers and objects of
// other classes return crc as given.
uint32_t AddDecorationSetChecksum(CObject* decorationSet, uint32_t crc) {
    if (decorationSet == nullptr || !decorationSet->IsKindOf(CDecorationSet::SGetClassInfo()))
        return crc;
    return static_cast<CDecorationSet*>(decorationSet)->Checksum(crc);
}
