// Mip-map levels and maximum alpha of frames, kept in the dynamic properties "Mip Map Frame Texture" and
// "Max Alpha Frame Property" of every frame class.
#include "engine/frames/MipMapFrameProperty.h"

#include "engine/frames/Frame.h"
#include "engine/frames/FrameFilter.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/PObjectProperty.h"

#include <algorithm>

// Derives two objects from a frame on first request and keeps them in hidden dynamic properties
// registered on the frame interface class: the chain of halved copies, and the largest alpha of
// the pixels. A later request returns the stored object instead of computing it again. BuildLevels
// chains HalveFrame calls, crops each new level, and SelectLevel then walks that chain while
// doubling the draw scales. The mip-map object deletes its levels but never the base frame it was
// built from.
IMPLEMENT_CLASS_INFO(CMipMapFrameProperty, CObject::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CMaxAlphaFrameProperty, CObject::SGetClassInfo(), 1.0f, false, nullptr);

namespace {

CPObjectProperty* MakeUnsavedProperty(const char* name, CClassInfo* valueClass) {
    // Offset 0 and the size of one object pointer, saved in neither text nor binary form, so a
    // loaded frame gets its data computed again on request.
    auto* property = new CPObjectProperty(name, 0, sizeof(CObject*), 0, valueClass, kPropertyHidden);
    property->SetSavedInText(false);
    property->SetSavedInBinary(false);
    property->RegisterOn(CFrameInterface::SGetClassInfo(), 0);
    return property;
}

CPObjectProperty* GetMipMapProperty() {
    // A function-local static, so the descriptor is made and registered once, on the first call.
    static CPObjectProperty* s_Property =
        MakeUnsavedProperty("Mip Map Frame Texture", CMipMapFrameProperty::SGetClassInfo());
    return s_Property;
}

CPObjectProperty* GetMaxAlphaPropertyDescriptor() {
    static CPObjectProperty* s_Property =
        MakeUnsavedProperty("Max Alpha Frame Property", CMaxAlphaFrameProperty::SGetClassInfo());
    return s_Property;
}

// Creating both descriptors here registers them on the frame class before either getter needs
// them.
const CStartupCall s_RegisterFrameProperties([](CStartupCall*) {
    GetMipMapProperty();
    GetMaxAlphaPropertyDescriptor();
});

} // namespace

CMipMapFrameProperty::CMipMapFrameProperty() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMipMapFrameProperty::~CMipMapFrameProperty() {
    for (int i = 0; i < kLevelCount; ++i) {
        CFrame* level = m_Levels[i];
        // A level equal to the base means the base itself could not be halved; it belongs to the
        // caller.
        if (level == nullptr || level == m_Base) {
            continue;
        }
        // Repeated levels share one frame: it is deleted once.
        for (int j = i; j < kLevelCount; ++j) {
            if (m_Levels[j] == level) {
                m_Levels[j] = nullptr;
            }
        }
        delete level;
    }
    DestroyPropertyMembers(SGetClassInfo());
}

CMaxAlphaFrameProperty::CMaxAlphaFrameProperty() {
    ConstructPropertyMembers(SGetClassInfo());
}

CMaxAlphaFrameProperty::~CMaxAlphaFrameProperty() {
    DestroyPropertyMembers(SGetClassInfo());
}

bool HalveFrame(CFrame* destination, const CFrame* source) {
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    // A 6 x 4 source gives 3 x 2; halving that 3 x 2 fails on the odd width, and BuildLevels
    // repeats it.
    if ((width == 1 && height == 1) || (width & 1) || (height & 1)) {
        return false;
    }
    const int depth = source->GetBitDepth();
    destination->FreeStorage();
    // Other depths, compressed frames and frames without pixels still return true, with emptied
    // storage and only the halved offset.
    if ((depth == 24 || depth == 32) && !source->IsCompressed() && source->GetPixels()) {
        const int bytes = depth / 8;
        destination->AllocateAndBuildRows(width / 2, height / 2, depth);
        for (int y = 0; y < height / 2; ++y) {
            const uint8_t* upper = source->GetRow(2 * y);
            const uint8_t* lower = source->GetRow(2 * y + 1);
            uint8_t* out = destination->GetRow(y);
            for (int x = 0; x < width / 2; ++x) {
                for (int c = 0; c < bytes; ++c) {
                    const int a = upper[2 * x * bytes + c];
                    const int b = upper[(2 * x + 1) * bytes + c];
                    const int d = lower[2 * x * bytes + c];
                    const int e = lower[(2 * x + 1) * bytes + c];
                    // Adding 2 before the shift rounds the mean: 10, 11, 11, 11 sum to 43, plus 2
                    // is 45, shifted gives 11.
                    out[x * bytes + c] = static_cast<uint8_t>((a + b + d + e + 2) >> 2);
                }
            }
        }
    }
    // Integer division truncates toward zero: an offset of -3 becomes -1.
    destination->SetOffset(source->GetOffsetX() / 2, source->GetOffsetY() / 2);
    return true;
}

void CMipMapFrameProperty::BuildLevels(CFrame* base) {
    m_Base = base;
    CFrame* previous = base;
    for (int i = 0; i < kLevelCount; ++i) {
        CFrame* level = new CFrame;
        // Once halving fails it fails again on the same frame, so every later slot repeats that
        // level.
        if (HalveFrame(level, previous)) {
            m_Levels[i] = level;
        } else {
            delete level;
            m_Levels[i] = previous;
        }
        previous = m_Levels[i];
    }
    // The levels are cropped to their used pixels; the base is the caller's frame and stays as it is.
    CFrameFilter crop;
    crop.AddFilter(CFrameFilter::kCropColor0);
    const CFrame* before = base;
    for (CFrame* level : m_Levels) {
        // Skips the base and repeats (a repeat equals the level before it), so each new frame is
        // cropped once, after all halving used the uncropped sizes.
        if (level != before && level != base) {
            CFrameFilter::ApplyChain(&crop, level);
        }
        before = level;
    }
}

CFrame* CMipMapFrameProperty::SelectLevel(float& scaleX, float& scaleY) const {
    // A scale above one half on either axis draws the base.
    if (scaleX > 0.5f || scaleY > 0.5f || m_Levels[0] == m_Base) {
        return m_Base;
    }
    // Scales 0.2: level 0 gives 0.4, still small, so level 1 is tried; 0.8 there is above one
    // half, and level 1 is returned with scale 0.8.
    for (int i = 0;; ++i) {
        scaleX *= 2;
        scaleY *= 2;
        // Stops at the last slot or before a repeated level, which would add no detail.
        if (scaleX > 0.5f || scaleY > 0.5f || i == kLevelCount - 1 || m_Levels[i + 1] == m_Levels[i]) {
            return m_Levels[i];
        }
    }
}

CMipMapFrameProperty* GetMipMaps(CFrame* frame) {
    CPObjectProperty* property = GetMipMapProperty();
    if (!frame->HasDynamicValue(property)) {
        auto* levels = new CMipMapFrameProperty;
        // The object is attached before its levels are built.
        property->SetDynamicObject(frame, levels);
        levels->BuildLevels(frame);
    }
    CObject* stored = property->GetDynamicObject(frame);
    // Anything stored that is not a mip-map object gives null.
    return stored && stored->IsKindOf(CMipMapFrameProperty::SGetClassInfo())
               ? static_cast<CMipMapFrameProperty*>(stored)
               : nullptr;
}

CMaxAlphaFrameProperty* GetMaxAlphaProperty(CFrameInterface* frame) {
    CPObjectProperty* property = GetMaxAlphaPropertyDescriptor();
    CObject* stored = property->GetDynamicObject(frame);
    // Any stored object of another class is replaced by a new result below.
    if (stored && stored->IsKindOf(CMaxAlphaFrameProperty::SGetClassInfo())) {
        return static_cast<CMaxAlphaFrameProperty*>(stored);
    }
    auto* result = new CMaxAlphaFrameProperty;
    // Compressed frames keep their pixels in runs, not rows: they report the opaque default.
    CFrame* plain = frame->GetFrame();
    if (plain && plain->GetBitDepth() == 32 && !plain->IsCompressed() && plain->GetPixels()) {
        uint32_t maximum = 0;
        // Scanning stops after the row where 255 is first seen, since nothing can be larger.
        for (int y = 0; y < plain->GetHeight() && maximum < 255; ++y) {
            const uint8_t* row = plain->GetRow(y);
            for (int x = 0; x < plain->GetWidth(); ++x) {
                maximum = std::max<uint32_t>(maximum, row[x * 4 + 3]);
            }
        }
        // Other frames keep the default of 255.
        result->m_MaxAlpha = maximum;
    }
    property->SetDynamicObject(frame, result);
    return result;
}
