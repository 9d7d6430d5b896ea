// CAlphaSkinData is the whole look of an alpha theme, kept in the theme's file: fonts, colours, spacing, and the
// borders of frame windows, buttons and list boxes. The alpha theme styles its windows from it and its skins draw
// with it.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/Object.h"

#include <cstdint>

class CFont;
class CSkinBorder;

class CAlphaSkinData : public CObject {
public:
    // The owned borders are made with their defaults: an alpha window border, classic list-box and button borders.
    CAlphaSkinData();
    ~CAlphaSkinData() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Reads the former key "Space Between Controls" into both spacing values.
    bool ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) override;

    // The general font, else the toolkit's default font.
    CFont* GetGeneralFont() const;
    // The static-text font, else the general font, else the default font.
    CFont* GetStaticTextFont() const;
    // The heading font, else the general font, else the default font.
    CFont* GetHeadingFont() const;

    int32_t m_GeneralFont = -1;
    CColor m_ShortcutKeyHighlightColor;
    CColor m_BackgroundColor;
    CColor m_SelectColor;
    int32_t m_StaticTextFont = -1;
    int32_t m_HeadingFont = -1;
    int32_t m_HeadingOffset = 0;
    int32_t m_ContentsOffsetWhenTitlePresent = -1;
    int32_t m_VerticalSpace = 8;
    int32_t m_HorizontalSpace = 8;
    int32_t m_Margin = 8;
    CSkinBorder* m_WindowBorder = nullptr;
    CSkinBorder* m_ListBoxBorder = nullptr;
    CSkinBorder* m_ButtonBorder = nullptr;
    CSkinBorder* m_PressedButtonBorder = nullptr;
    CSkinBorder* m_HoverButtonBorder = nullptr;
    int32_t m_SpaceAroundText = 2;
    bool m_ApplyTextOffsetWhenPressed = true;
};
