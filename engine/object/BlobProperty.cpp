// The blob property: ownership of the bytes, and their text form, a count line followed by a block of lines of at
// most 81 bytes each in which the bytes that would upset a line reader ('{', '}', control characters, the escape
// character itself and 255) are escaped with '!'.
#include "engine/object/BlobProperty.h"

#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Object.h"

#include <algorithm>
#include <cstring>

namespace {

// Each line carries the text of at most 81 source bytes, and each byte takes one or two
// characters, so one written line holds at most 162 characters.
constexpr size_t kBytesPerLine = 81;
constexpr unsigned kEscape = 33;
// Bytes 0 to 32 are written as the escape and the byte plus this.
constexpr unsigned kControlShift = 38;

// The characters after the escape that stand for the bytes that are escaped as themselves.
struct CEscapedByte {
    uint8_t m_Byte;
    char m_Code;
};
// The codes here, 34 to 37, lie just below the 38 to 70 that bytes 0 to 32 map to. So each
// character after an escape stands for exactly one byte, and DecodeBytes can undo either mapping.
constexpr CEscapedByte kEscapedBytes[] = {{33, 34}, {255, 35}, {123, 36}, {125, 37}};

} // namespace

// The last size_t is unnamed and unused. The count member is located only by countOffset and is
// always read and written as an int32_t, whatever countSize holds.
CBlobProperty::CBlobProperty(const char* name, size_t pointerOffset, size_t pointerSize, size_t ignoredOffset,
                             size_t countOffset, size_t countSize, size_t, int32_t kind)
    : CProperty(name, nullptr, pointerOffset, pointerSize, ignoredOffset, kind), m_CountOffset(countOffset),
      m_CountSize(countSize) {}

CProperty* CBlobProperty::Clone() const {
    return new CBlobProperty(*this);
}

// Writable reference to the count member; GetByteCount reads the same offset through a const
// object.
int32_t& CBlobProperty::CountOf(CObject* object) const {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(object) + m_CountOffset);
}

int32_t CBlobProperty::GetByteCount(const CObject* object) const {
    return *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(object) + m_CountOffset);
}

// The pointer is nulled after delete[], so SetDefault followed by DestroyMember frees the bytes
// once and then deletes a null pointer.
void CBlobProperty::FreeBytes(CObject* object) const {
    uint8_t*& bytes = Member<uint8_t*>(object);
    delete[] bytes;
    bytes = nullptr;
}

// A null pointer and a zero count let DestroyMember, SetDefault and SetBytes free the member
// before any value was ever set.
void CBlobProperty::ConstructMember(CObject* object) const {
    Member<uint8_t*>(object) = nullptr;
    CountOf(object) = 0;
}

void CBlobProperty::DestroyMember(CObject* object) const {
    FreeBytes(object);
}

void CBlobProperty::SetDefault(CObject* object) const {
    FreeBytes(object);
    CountOf(object) = 0;
}

// A negative count is stored as 0 and leaves the pointer null. For example, count -5 gives
// GetByteCount 0 and GetBytes null. For a positive count, bytes must point to that many readable
// bytes.
void CBlobProperty::SetBytes(CObject* object, const uint8_t* bytes, int32_t count) const {
    FreeBytes(object);
    CountOf(object) = count > 0 ? count : 0;
    if (count <= 0)
        return;
    uint8_t* copy = new uint8_t[static_cast<size_t>(count)];
    std::memcpy(copy, bytes, static_cast<size_t>(count));
    Member<uint8_t*>(object) = copy;
}

// sourceProperty must be a CBlobProperty, because the cast is unchecked. The source object is read
// through that property's offsets, and the destination is written through this one's.
void CBlobProperty::CopyValue(CObject* destination, const CObject* source, const CProperty* sourceProperty) const {
    const auto* blob = static_cast<const CBlobProperty*>(sourceProperty);
    SetBytes(destination, blob->GetBytes(source), blob->GetByteCount(source));
}

// Counts are compared first. A count of 0 or less skips memcmp, so two objects with null pointers
// compare equal without either pointer being read.
bool CBlobProperty::IsEqual(const CObject* a, const CObject* b, const CProperty* propertyOfB) const {
    const auto* blob = static_cast<const CBlobProperty*>(propertyOfB);
    const int32_t count = GetByteCount(a);
    if (count != blob->GetByteCount(b))
        return false;
    return count <= 0 || std::memcmp(GetBytes(a), blob->GetBytes(b), static_cast<size_t>(count)) == 0;
}

// A blob has no one-line text form; its value is written and read as a block by WriteValue and
// ParseValue.
void CBlobProperty::FormatValue(const CObject*, CJString& out) const {
    out.Empty();
}

// Example: byte 10 becomes the escape followed by character 48 ('0'); byte 123 becomes the escape
// followed by code 36; byte 65 stays 'A'.
void CBlobProperty::EncodeBytes(const uint8_t* bytes, size_t count, CJString& out) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        char code = 0;
        for (const CEscapedByte& escaped : kEscapedBytes)
            if (escaped.m_Byte == byte)
                code = escaped.m_Code;
        if (code == 0 && byte <= 32)
            code = static_cast<char>(byte + kControlShift);
        if (code != 0) {
            out += static_cast<char>(kEscape);
            out += code;
        } else {
            out += static_cast<char>(byte);
        }
    }
}

// Decoding stops at `wanted`, so a line holding more than the caller still needs never writes past
// out. The caller advances its offset by the returned count.
size_t CBlobProperty::DecodeBytes(const CJString& line, int start, uint8_t* out, size_t wanted) {
    const int length = line.GetLength();
    size_t produced = 0;
    for (int i = start; i < length && produced < wanted; ++i) {
        const unsigned c = line.GetAtUnchecked(i);
        if (c != kEscape) {
            out[produced++] = static_cast<uint8_t>(c);
            continue;
        }
        // An escape with nothing after it on its line is broken data and stands for no byte.
        if (++i >= length)
            break;
        const unsigned code = line.GetAtUnchecked(i);
        // For a table code this subtraction wraps around and the loop below replaces the result.
        // Other codes map back by the shift, for example 48 - 38 = 10.
        uint8_t byte = static_cast<uint8_t>(code - kControlShift);
        for (const CEscapedByte& escaped : kEscapedBytes)
            if (static_cast<unsigned>(escaped.m_Code) == code)
                byte = escaped.m_Byte;
        out[produced++] = byte;
    }
    return produced;
}

// A count of 0 or less writes only the count line, which ParseValue accepts without looking for a
// block.
void CBlobProperty::WriteValue(const CObject* object, CObjectStream& stream) const {
    const int32_t count = GetByteCount(object);
    CJString line;
    line.Format("%d bytes of binary in ASCII esc", count);
    stream.NewLine(line.GetText());
    if (count <= 0)
        return;
    stream.NewLine("{");
    stream.Indent();
    const uint8_t* bytes = GetBytes(object);
    // Example: 200 bytes give lines carrying 81, 81 and 38 bytes.
    for (size_t done = 0; done < static_cast<size_t>(count); done += kBytesPerLine) {
        if (done > 0)
            stream.NewLine();
        line.Empty();
        EncodeBytes(bytes + done, std::min(kBytesPerLine, static_cast<size_t>(count) - done), line);
        stream.WriteString(line);
    }
    stream.NewLine();
    stream.Unindent();
    stream.NewLine("}");
}

// SetDefault runs first, so every early return leaves either no bytes or a full zeroed buffer
// matching the stored count.
void CBlobProperty::ParseValue(CObject* object, const CJString& text, CObjectStream* stream) const {
    SetDefault(object);
    const int64_t count = ParseInt64Text(text.GetText());
    // Every byte takes at least one character of the file, so a count beyond the rest of it is broken data.
    const int64_t available = stream != nullptr ? stream->GetSize() - stream->Tell() : 0;
    // The stream is dereferenced below only when count > 0, which needs available > 0 and
    // therefore a non-null stream.
    if (count < 0 || count > available) {
        if (stream != nullptr) {
            CJString message;
            message.Format("Bad byte count \"%s\" for \"%s\" in \"%s\": the file holds at most %lld more bytes",
                           text.GetText(), GetName().GetText(), CurrentLoadSource.GetText(),
                           static_cast<long long>(available));
            stream->SetErrorHere(message);
        }
        return;
    }
    if (count == 0)
        return;
    // Bytes that a short block does not supply stay zero.
    uint8_t* bytes = new uint8_t[static_cast<size_t>(count)]();
    Member<uint8_t*>(object) = bytes;
    CountOf(object) = static_cast<int32_t>(count);

    CJString line;
    // Skips the "{" line that WriteValue puts before the escaped lines.
    stream->ReadLine(line);
    size_t got = 0;
    while (got < static_cast<size_t>(count)) {
        if (!stream->ReadLine(line))
            return;
        const int start = line.CountLeadingWhitespace();
        // A '}' ends the block early; the bytes not yet decoded keep their zero value.
        if (line.GetAt(start) == '}')
            return;
        got += DecodeBytes(line, start, bytes + got, static_cast<size_t>(count) - got);
    }
    // Consumes the closing "}" line once all bytes have been read.
    stream->ReadLine(line);
}

void CBlobProperty::WriteBinary(const CObject*, CObjectStream&) const {}

// Blobs have no binary form here; this returns false for every input.
bool CBlobProperty::ReadBinary(CObject*, CObjectStream&) const {
    return false;
}
