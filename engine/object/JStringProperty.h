// CJStringProperty: a property whose member is a CJString, or a localised pair of them (the text as written in
// files and its translation). Texts that span lines are written as a "multi-line" block in object files; the
// binary form is a counted string.
#pragma once

#include "engine/object/Property.h"

class CJStringProperty : public CProperty {
public:
    using Setter = void (*)(CObject* object, const CJString& text);
    enum ELocalized { kLocalized };

    CJStringProperty(const char* name, size_t offset, size_t size, size_t ignored, int32_t kind = kPropertyNormal,
                     const char* defaultText = nullptr, Setter setter = nullptr);
    // A localised member: two CJStrings side by side, the file text and its translation, kept in step.
    CJStringProperty(ELocalized, const char* name, size_t offset, size_t size, size_t ignored,
                     int32_t kind = kPropertyNormal, const char* defaultText = nullptr, Setter setter = nullptr);

    CProperty* Clone() const override;
    bool IsSimple() const override { return true; }
    void ConstructMember(CObject* object) const override;
    void DestroyMember(CObject* object) const override;
    void SetDefault(CObject* object) const override;
    bool IsDefault(const CObject* object) const override;
    bool ShouldWrite(const CObject* object) const override;
    bool IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const override;
    void CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const override;
    void FormatValue(const CObject* object, CJString& out) const override;
    void ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const override;
    void WriteValue(const CObject* object, CObjectStream& stream) const override;
    void WriteBinary(const CObject* object, CObjectStream& stream) const override;
    bool ReadBinary(CObject* object, CObjectStream& stream) const override;
    void WriteToBlockStream(const CObject* object, CBlockStream& stream, const CObject* reference) const override;
    void ReadFromBlockStream(CObject* object, CBlockStream& stream) const override;
    bool AlwaysWritesBits() const override { return true; }
    // Empty strings behind a count of them; freeing destroys them.
    void* AllocateValueArray(size_t count) const override;
    void FreeValueArray(void* block) const override;

    void SetDefaultText(const CJString& text) { m_DefaultText = text; }
    void SetDefaultText(const char* text) { m_DefaultText = text; }
    const CJString& GetDefaultText() const { return m_DefaultText; }
    bool IsLocalized() const { return m_Localized; }
    Setter GetSetter() const { return m_Setter; }

    // The text as written in files.
    const CJString& GetText(const CObject* object) const { return Member<CJString>(object); }
    // The translation of a localised member; the text itself otherwise.
    const CJString& GetTranslatedText(const CObject* object) const;
    // The value of a dynamic text property: the object's stored text, else the default text.
    const CJString& GetDynamicText(const CObject* object) const;
    // What the text editor stores when the user has entered a text: the text as typed, also as the shown text of
    // a localised property, without asking the localisation table (a typed text is not one to translate).
    void SetFromEditorText(CObject* object, const CJString& text) const;

private:
    // After every change of a localised member's text its translation is made anew.
    void Retranslate(CObject* object) const;
    size_t GetStringsPerValue() const { return m_Localized ? 2 : 1; }

    bool m_Localized = false;
    CJString m_DefaultText;
    Setter m_Setter;
};

// The dynamic text property "Comment" that every object may carry (the object editor's "Insert Property" offers
// it); the owned-object editor shows it above the object's button. Registered on CObject at start-up.
CJStringProperty* GetCommentProperty();
