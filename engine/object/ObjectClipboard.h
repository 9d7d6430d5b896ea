// The object clipboard and the text clipboard: editors copy whole objects in the text object format under
// "CObject 2.0" and plain text under "UnicodeText" or "Text"; CStringWrappedInAnObject lets text travel along
// the same object paths.
#pragma once

#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstddef>
#include <initializer_list>

class CClassInfo;

// A text as an object: its one property "String" holds it, and it describes itself as that text.
class CStringWrappedInAnObject : public CObject {
public:
    CStringWrappedInAnObject();
    explicit CStringWrappedInAnObject(const CJString& text);
    ~CStringWrappedInAnObject() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Describe(CJString& out, const char* word) const override;

    CJString m_String;
};

// The clipboard's text formats. It keeps the last block it fetched until it fetches the next one.
class CTextClipboard {
public:
    CTextClipboard() = default;
    CTextClipboard(const CTextClipboard&) = delete;
    CTextClipboard& operator=(const CTextClipboard&) = delete;
    ~CTextClipboard();

    // A wide text goes under "UnicodeText", a narrow one under "Text", each with its terminator.
    void SetText(const CJString& text);
    // "UnicodeText" when present (narrowed when no character is above 255), else "Text"; false with neither.
    bool GetText(CJString& out);

    // Replaces the kept block with the one under the format; null (and size 0) when the format is absent.
    const void* FetchData(const char* formatName, size_t* size);
    void FreeData();

private:
    void* m_Data = nullptr;
    size_t m_Size = 0;
};

class CObjectClipboard {
public:
    // A CStringWrappedInAnObject goes on the clipboard as its text, any other object in the text object format.
    void CopyObject(CObject* object);
    // The object on the clipboard, new; with allowText, a text on the clipboard comes as a
    // CStringWrappedInAnObject. Null when the clipboard holds neither, or an object that cannot be read.
    CObject* PasteObject(bool allowText);
    // The object on the clipboard when it is of one of the accepted classes (or derived from one), new. Without an
    // object of our own on the clipboard, a text from another program is read as an object text when its first
    // line names an accepted class; otherwise (and when it cannot be read) refusal gets the reason. Null then.
    CObject* PasteObjectOfClasses(std::initializer_list<const CClassInfo*> accepted, CJString* refusal);
    // Whether an object of our own is on the clipboard (its text copy for other programs then is no outside text).
    bool HasObject();
    // The class of the object on the clipboard, or null.
    CClassInfo* GetClipboardClass();
    // Whether the clipboard holds an object of the class or of a class derived from it.
    bool CanPaste(const CClassInfo* classInfo);

private:
    const void* FetchObjectText(size_t* size);
};

// The two clipboards, made on first use and destroyed at exit.
CObjectClipboard* GetObjectClipboard();
CTextClipboard* GetTextClipboard();
