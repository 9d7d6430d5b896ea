// Drawing a page of overlays.
#include "engine/frames/FrameOverlayOptions.h"

#include "engine/blit/BlitType.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/PObjectProperty.h"

namespace {

// The "Text Overlays" property, kept so that the destructor and AddOverlay can free and append
// overlays through the same property that loads them from a page file; it is set only when the
// class info registers.
CPropertyArrayProperty* g_OverlaysProperty = nullptr;

void RegisterFrameOverlayOptions() {
    CClassInfo* info = CFrameOverlayOptions::SGetClassInfo();
    info->AddProperty(MakeFrameOverlayFontProperty("Text Font", PROPERTY_MEMBER(CFrameOverlayOptions, m_TextFont)));
    info->AddProperty(MakeFrameOverlayListProperty(
        "Frame To Preview On", PROPERTY_MEMBER(CFrameOverlayOptions, m_FrameToPreviewOn), &GetFrameList()));
    // Each array item is a pointer property over the frame-overlay base class, so one page can
    // hold any mix of overlay kinds.
    g_OverlaysProperty = new CPropertyArrayProperty(
        "Text Overlays", PROPERTY_ARRAY_MEMBER(CFrameOverlayOptions, m_ListOfOverlays), true,
        new CPObjectProperty("Array Item", 0, sizeof(CObject*), 0, CFrameOverlay::SGetClassInfo()), kPropertyNormal,
        nullptr);
    info->AddProperty(g_OverlaysProperty);
}

} // namespace

IMPLEMENT_CLASS_INFO(CFrameOverlayOptions, CObject::SGetClassInfo(), 0.0f, false, RegisterFrameOverlayOptions);

CFrameOverlayOptions::~CFrameOverlayOptions() {
    // The result is discarded: the call makes sure the class info, whose registration sets
    // g_OverlaysProperty, exists before the property is used.
    SGetClassInfo();
    // The page owns its overlays, so they are freed through the array property rather than left to
    // the member's own destructor.
    g_OverlaysProperty->DestroyMember(this);
}

void CFrameOverlayOptions::AddOverlay(CFrameOverlay* overlay) {
    // AppendElement grows m_ListOfOverlays and returns the new slot, which then takes the pointer;
    // from here the page owns the overlay.
    SGetClassInfo();
    *static_cast<CFrameOverlay**>(g_OverlaysProperty->AppendElement(this)) = overlay;
}

CFrameOverlay* CFrameOverlayOptions::FindOverlay(const CJString& name) const {
    // A linear search: with duplicate IDs the earliest overlay wins, and null slots are skipped.
    for (CFrameOverlay* overlay : m_ListOfOverlays)
        if (overlay && overlay->m_ID.CompareNoCase(name) == 0)
            return overlay;
    return nullptr;
}

CFrameOverlayPositionMarker* CFrameOverlayOptions::FindPositionMarker(const CJString& name) const {
    // The dynamic_cast also accepts buttons, since they derive from position markers; any other
    // kind gives null.
    return dynamic_cast<CFrameOverlayPositionMarker*>(FindOverlay(name));
}

CJButton* CFrameOverlayOptions::CreateButton(const CJString& name, const CTextSubstitutionList* substitutions) const {
    auto* button = dynamic_cast<CFrameOverlayButton*>(FindOverlay(name));
    // CreateJButton itself gives null while the toolkit is not installed.
    return button ? button->CreateJButton(substitutions, nullptr) : nullptr;
}

void CFrameOverlayOptions::Draw(CFrameOverlayDrawParams& params) {
    // Setting the page here lets each overlay drawn below reach the page it belongs to.
    params.page = this;
    for (CFrameOverlay* overlay : m_ListOfOverlays) {
        if (!overlay)
            continue;
        // The two opacities multiply. For example, an overlay at 0.5 on a page drawn at 0.8 goes
        // through a proxy at 0.4, while 1 and 1 draw straight into the target.
        if (overlay->m_Opacity >= 1.0f && params.opacity >= 1.0f) {
            overlay->Draw(params);
            continue;
        }
        CFrameInterface* target = params.target;
        COpacityProxyFrame faded(target, overlay->m_Opacity * params.opacity);
        // The target is swapped for the proxy only during this one overlay's Draw and restored
        // afterwards, so the next overlay and the caller see the real target again.
        params.target = &faded;
        overlay->Draw(params);
        params.target = target;
    }
}

void CFrameOverlayOptions::DrawInto(CFrameInterface* target, const CTextSubstitutionList* substitutions, bool guides,
                                    CIntPoint pointer) {
    // The parameters keep their defaults of opacity 1 and an empty tool tip; any tool tip an
    // overlay sets is lost when they go out of scope.
    CFrameOverlayDrawParams params;
    params.target = target;
    params.substitutions = substitutions;
    params.guides = guides;
    params.pointer = pointer;
    Draw(params);
}

CFrameOverlayOptionsList::CFrameOverlayOptionsList() {
    SetFatalOnLoadError(true);
}

CObject* CFrameOverlayOptionsList::LoadObjectFile(const CJString& folder, const CJString& fileName, CObject** slot) {
    CObject* object = CObjectArrayTemplate::LoadObjectFile(folder, fileName, slot);
    // A failed load has the folder and file name added to the last error.
    if (object == nullptr)
        NameFileInLastError(folder, fileName);
    return object;
}

CImageBrowserItemBridge* CFrameOverlayOptionsList::CreateBrowserItem(int index) {
    return new CFrameOverlayBrowserItem(this, index);
}

namespace {

// Once this much time has passed since the last build, the browser item rebuilds its preview,
// about three times a second.
constexpr float kPreviewRebuildSeconds = 0.33333f;

} // namespace

CFrameOverlayBrowserItem::CFrameOverlayBrowserItem(CObjectFileArray* list, int index)
    : CImageBrowserItemBridge(list, index) {
    // Building at once gives the item a preview before its first Update.
    Build();
}

CFrameOverlayBrowserItem::~CFrameOverlayBrowserItem() = default;

CFrame* CFrameOverlayBrowserItem::FindBackground() const {
    CFrameList& frames = GetFrameList();
    if (frames.GetCount() == 0)
        return nullptr;
    auto* page = m_List ? dynamic_cast<CFrameOverlayOptions*>(m_List->Load(m_Index)) : nullptr;
    int chosen = page ? page->m_FrameToPreviewOn : -1;
    // When the page names no frame, the frame that has the page's name is tried.
    if (chosen < 0 && m_List) {
        chosen = frames.Find(m_List->GetItemNameString(m_Index));
    }
    // An index out of range falls back to the first frame; for example, a page naming frame 12 in
    // a list of 10 previews on frame 0.
    if (chosen < 0 || chosen >= frames.GetCount())
        chosen = 0;
    return dynamic_cast<CFrame*>(frames.Load(chosen));
}

void CFrameOverlayBrowserItem::Build() {
    // The timer is reset and the old preview dropped first, so any early return below leaves no
    // stale preview and retries only after the next interval.
    m_SinceBuild = 0.0f;
    m_Preview.reset();
    auto* page = m_List ? dynamic_cast<CFrameOverlayOptions*>(m_List->Load(m_Index)) : nullptr;
    CFrame* background = FindBackground();
    if (!page || !background)
        return;
    CIntRect bounds;
    background->GetBounds(bounds);
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
        return;
    auto preview = std::make_unique<CFrame>();
    preview->AllocateAndBuildRows(bounds.Width(), bounds.Height(), GetGameBitDepth());
    if (!preview->GetPixels())
        return;
    // The offset puts the top-left of the background's bounds at 0,0 of the preview; for bounds
    // starting at -20,-10 the frame is blitted at 20,10.
    preview->BlitAt(background, -bounds.left, -bounds.top, GetBlitTypeList().GetBlitType(1));
    // With no substitution list, Substitute returns the text as it is, so fields show as written.
    page->DrawInto(preview.get(), nullptr, true);
    m_Preview = std::move(preview);
}

void CFrameOverlayBrowserItem::Update(float seconds) {
    m_SinceBuild += seconds;
    if (m_SinceBuild >= kPreviewRebuildSeconds)
        Build();
}

void CFrameOverlayBrowserItem::Draw(CFrameInterface* destination, const CIntPoint& point) {
    if (m_Preview)
        destination->BlitAt(m_Preview.get(), point.x, point.y, GetBlitTypeList().GetBlitType(1));
}

void CFrameOverlayBrowserItem::GetBounds(CIntRect& rect) {
    if (m_Preview) {
        m_Preview->GetBounds(rect);
    } else {
        // With no preview, the item reports an empty rectangle.
        rect.Set(0, 0, 0, 0);
    }
}

CFrameOverlayOptionsList& GetFrameOverlayOptionsList() {
    // A function-local static, built on the first call.
    static CFrameOverlayOptionsList list;
    return list;
}
