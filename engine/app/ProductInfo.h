// The product description: the general object "Product Info" names the product, the number of its levels and
// its default level set. The game installs the lookup of that object in its data; without one, or while the data
// have none, a built-in object with the defaults answers.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstdint>

class CProductInfo : public CObject {
public:
    CProductInfo();
    ~CProductInfo() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    CJString m_ProductName;
    int32_t m_NumberOfLevels = 0;
    CJString m_DefaultLevelName;
};

// The data's "Product Info" when the lookup finds it, else the built-in object.
CProductInfo* GetProductInfo();

// The game's general objects lie above the engine: the game installs how to find the data's object (null
// removes it). The lookup returns null while the data have no such object.
using ProductInfoLookup = CProductInfo* (*)();
void SetProductInfoLookup(ProductInfoLookup lookup);
