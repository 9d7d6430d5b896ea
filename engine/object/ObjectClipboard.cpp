// The object and text clipboards over the platform's clipboard. Objects travel as the text that object files
// hold, so a paste reads exactly what a copy wrote, and texts travel as text that other programs can use.
#include "engine/object/ObjectClipboard.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/LoadSourceScope.h"
#include "engine/platform/Clipboard.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kObjectFormat = "CObject 2.0";
constexpr const char* kOldObjectFormat = "CObject";
constexpr const char* kUnicodeTextFormat = "UnicodeText";
constexpr const char* kTextFormat = "Text";
constexpr const char* kClipboardLoadSource = "Your Clipboard!!!!!!";

void RegisterStringWrappedInAnObject() {
    CStringWrappedInAnObject::SGetClassInfo()->AddProperty(new CJStringProperty(
        "String", PROPERTY_MEMBER(CStringWrappedInAnObject, m_String), kPropertyNormal, "", nullptr));
}

// Offers an object text beside the object format: 16-bit text (it starts with its byte-order mark) under
// "UnicodeText", 8-bit text under "Text", each with its terminator.
void AddTextCopy(const uint8_t* block, size_t size) {
    if (size >= 2 && block[0] == 0xFF && block[1] == 0xFE) {
        std::string bytes(reinterpret_cast<const char*>(block) + 2, size - 2);
        bytes.append(2, '\0');
        PlatformAddClipboardData(kUnicodeTextFormat, bytes.data(), bytes.size());
        return;
    }
    std::string bytes(reinterpret_cast<const char*>(block), strnlen(reinterpret_cast<const char*>(block), size));
    bytes += '\0';
    PlatformAddClipboardData(kTextFormat, bytes.data(), bytes.size());
}

} // namespace

IMPLEMENT_CLASS_INFO(CStringWrappedInAnObject, nullptr, 1.0f, false, RegisterStringWrappedInAnObject);

CStringWrappedInAnObject::CStringWrappedInAnObject() {
    ConstructPropertyMembers(SGetClassInfo());
}

CStringWrappedInAnObject::CStringWrappedInAnObject(const CJString& text) : CStringWrappedInAnObject() {
    m_String = text;
}

CStringWrappedInAnObject::~CStringWrappedInAnObject() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CStringWrappedInAnObject::Describe(CJString& out, const char*) const {
    out = m_String;
}

CTextClipboard::~CTextClipboard() {
    FreeData();
}

void CTextClipboard::SetText(const CJString& text) {
    // Each format carries its terminator: two bytes for 16-bit text, one for 8-bit text.
    const size_t terminator = text.IsWide() ? 2 : 1;
    const size_t bytes = static_cast<size_t>(text.GetByteLength());
    char* block = static_cast<char*>(std::calloc(bytes + terminator, 1));
    if (block == nullptr)
        return;
    std::memcpy(block, text.GetText(), bytes);
    PlatformPutClipboardData(text.IsWide() ? kUnicodeTextFormat : kTextFormat, block, bytes + terminator);
    std::free(block);
}

bool CTextClipboard::GetText(CJString& out) {
    size_t size = 0;
    if (const void* data = FetchData(kUnicodeTextFormat, &size)) {
        // The text ends at its terminator or at the end of the block, whichever comes first.
        const size_t units = size / 2;
        std::u16string_view text(static_cast<const char16_t*>(data), units);
        const size_t end = text.find(u'\0');
        out = CJString(text.data(), static_cast<int>(end == std::u16string_view::npos ? units : end));
        if (out.IsNarrowable())
            out.MakeNarrow();
        return true;
    }
    if (const void* data = FetchData(kTextFormat, &size)) {
        const char* text = static_cast<const char*>(data);
        out = CJString(text, static_cast<int>(strnlen(text, size)));
        return true;
    }
    return false;
}

const void* CTextClipboard::FetchData(const char* formatName, size_t* size) {
    FreeData();
    m_Data = PlatformGetClipboardData(formatName, &m_Size);
    if (size != nullptr)
        *size = m_Size;
    return m_Data;
}

void CTextClipboard::FreeData() {
    std::free(m_Data);
    m_Data = nullptr;
    m_Size = 0;
}

void CObjectClipboard::CopyObject(CObject* object) {
    if (object == nullptr)
        return;
    if (object->IsKindOf(CStringWrappedInAnObject::SGetClassInfo())) {
        GetTextClipboard()->SetText(static_cast<CStringWrappedInAnObject*>(object)->m_String);
        return;
    }
    size_t size = 0;
    uint8_t* block = object->SaveToMemory(size);
    if (block == nullptr)
        return;
    // Our own type for our own pastes, and the same object text for other programs (a text editor, a chat).
    if (PlatformPutClipboardData(kObjectFormat, block, size))
        AddTextCopy(block, size);
    FreeMemoryBlock(block);
}

const void* CObjectClipboard::FetchObjectText(size_t* size) {
    CTextClipboard* text = GetTextClipboard();
    if (const void* data = text->FetchData(kObjectFormat, size))
        return data;
    return text->FetchData(kOldObjectFormat, size);
}

CObject* CObjectClipboard::PasteObject(bool allowText) {
    size_t size = 0;
    const void* data = FetchObjectText(&size);
    if (data == nullptr) {
        CJString text;
        if (allowText && GetTextClipboard()->GetText(text))
            return new CStringWrappedInAnObject(text);
        return nullptr;
    }
    CLoadSourceScope source(kClipboardLoadSource);
    return CreateObjectFromMemory(data, size);
}

CObject* CObjectClipboard::PasteObjectOfClasses(std::initializer_list<const CClassInfo*> accepted, CJString* refusal) {
    auto isAccepted = [&accepted](const CClassInfo* classInfo) {
        for (const CClassInfo* wanted : accepted)
            if (classInfo != nullptr && wanted != nullptr && classInfo->IsKindOf(wanted))
                return true;
        return false;
    };
    if (refusal != nullptr)
        refusal->Empty();
    size_t size = 0;
    const void* data = FetchObjectText(&size);
    if (data != nullptr) {
        if (!isAccepted(GetClipboardClass()))
            return nullptr;
        data = FetchObjectText(&size);
        CLoadSourceScope source(kClipboardLoadSource);
        return data != nullptr ? CreateObjectFromMemory(data, size) : nullptr;
    }
    CJString text;
    if (!GetTextClipboard()->GetText(text) || text.IsEmpty())
        return nullptr;
    // Text from another program is read only when its first line names a class the caller expects, through a
    // silent stream: anything else is refused with a reason, and a broken text never ends the program.
    text.MakeNarrow();
    const size_t length = static_cast<size_t>(text.GetByteLength());
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.GetText()), length, false), FILE_READ, false);
    stream.SetSilent(true);
    CJString className;
    if (!ReadClassNameLine(stream, className) || !isAccepted(GetClassInfoList()->FindClass(className))) {
        if (refusal != nullptr)
            *refusal = "The text on the clipboard is not something that can be pasted here.";
        return nullptr;
    }
    CObjectStream objectStream;
    objectStream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.GetText()), length, false), FILE_READ, false);
    objectStream.SetSilent(true);
    CLoadSourceScope source(kClipboardLoadSource);
    CObject* object = ReadObjectFromStream(objectStream);
    if (object == nullptr || !isAccepted(object->GetClassInfo())) {
        delete object;
        if (refusal != nullptr) {
            *refusal = "The text on the clipboard could not be read: ";
            *refusal += objectStream.HasError() ? objectStream.GetErrorMessage() : CJString("it is not complete.");
        }
        return nullptr;
    }
    return object;
}

bool CObjectClipboard::HasObject() {
    size_t size = 0;
    return FetchObjectText(&size) != nullptr;
}

CClassInfo* CObjectClipboard::GetClipboardClass() {
    size_t size = 0;
    const void* data = FetchObjectText(&size);
    if (data == nullptr)
        return nullptr;
    // Only the class-name line is read: asking what the clipboard holds must not build (or report on) an object.
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<void*>(data), size, false), FILE_READ, true);
    CJString className;
    if (!ReadClassNameLine(stream, className))
        return nullptr;
    return GetClassInfoList()->FindClass(className);
}

bool CObjectClipboard::CanPaste(const CClassInfo* classInfo) {
    CClassInfo* clipboardClass = GetClipboardClass();
    return clipboardClass != nullptr && classInfo != nullptr && clipboardClass->IsKindOf(classInfo);
}

CObjectClipboard* GetObjectClipboard() {
    static CObjectClipboard s_Clipboard;
    return &s_Clipboard;
}

CTextClipboard* GetTextClipboard() {
    static CTextClipboard s_Clipboard;
    return &s_Clipboard;
}
