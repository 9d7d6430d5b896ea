// The product description: the general object "Product Info" names the product, the number of its levels and
// its default level set. Until the game's general objects exist, a built-in object with the defaults answers.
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

CProductInfo* GetProductInfo();
