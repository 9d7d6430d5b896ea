// The built-in object lives until exit and touches nothing else then.
#include "engine/app/ProductInfo.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"

#include <memory>

namespace {

// The game installs this lookup. While it is null, GetProductInfo answers only with the built-in
// object.
ProductInfoLookup g_Lookup = nullptr;

void RegisterProductInfo() {
    CClassInfo* info = CProductInfo::SGetClassInfo();
    // The defaults registered here are the values SetDefaults gives the built-in object.
    info->AddProperty(new CJStringProperty("Product Name", PROPERTY_MEMBER(CProductInfo, m_ProductName),
                                           kPropertyNormal, "Caromble Emberwastes", nullptr));
    info->AddProperty(new CIntProperty("Number of Levels", PROPERTY_MEMBER(CProductInfo, m_NumberOfLevels),
                                       kPropertyNormal, 160, nullptr, 0, 0));
    info->AddProperty(new CJStringProperty("Default Level Name", PROPERTY_MEMBER(CProductInfo, m_DefaultLevelName),
                                           kPropertyNormal, "Caromble Emberwastes Standard", nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CProductInfo, nullptr, 0.0f, false, RegisterProductInfo);

CProductInfo::CProductInfo() {
    ConstructPropertyMembers(SGetClassInfo());
}

CProductInfo::~CProductInfo() {
    DestroyPropertyMembers(SGetClassInfo());
}

void SetProductInfoLookup(ProductInfoLookup lookup) {
    g_Lookup = lookup;
}

// The lookup is asked on every call. A null result at any time falls back to the built-in object.
CProductInfo* GetProductInfo() {
    if (g_Lookup) {
        if (CProductInfo* fromData = g_Lookup())
            return fromData;
    }
    // The built-in object is created once, on the first fallback, as a function-local static. C++
    // initializes such statics safely across threads. It lives until exit.
    static std::unique_ptr<CProductInfo> s_BuiltIn = [] {
        auto info = std::make_unique<CProductInfo>();
        info->SetDefaults();
        return info;
    }();
    return s_BuiltIn.get();
}
