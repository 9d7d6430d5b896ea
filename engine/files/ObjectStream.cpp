// The object stream and the object readers and writers that run over it: the text object format with its
// reference table, the binary record form and the tagged form.
#include "engine/files/ObjectStream.h"
#include "engine/files/ReadChecks.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/Object.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/object/Property.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Property and header names of the text form; the reader compares the location and ID names
// without regard to case.
constexpr const char* kLocationName = "Referenced Object List Location";
constexpr const char* kObjectIdName = "Object ID";
constexpr const char* kTableName = "Referenced Objects";
// ReadBinary reads a record through only when its marker is kBinaryMarker;
// kOldBinaryMarkerWithAddress only adds one dropped int when references are off, and markers below
// kLowestBinaryMarker are refused at once.
constexpr float kBinaryMarker = 27.0f;
constexpr float kOldBinaryMarkerWithAddress = 24.0f;
constexpr float kLowestBinaryMarker = 4.0f;
// The longest line that can be the reference table's first line.
constexpr int kMaxTableLineLength = 200;

// Parses with base 0, so the "0x%08X" text this file writes reads back as hex while plain digits
// read as decimal; text that is not a number gives 0.
uint32_t ParseNumber(const CJString& text) {
    return static_cast<uint32_t>(std::strtoul(text.GetText(), nullptr, 0));
}

CJString Joined(const char* text, const char* more) {
    CJString result(text);
    result += more;
    return result;
}

bool StartsWith(const CJString& line, char c) {
    return static_cast<char>(line.GetAt(0)) == c;
}

// Copies the float's bits into an int32 so it goes through the integer writer unchanged; ReadFloat
// reverses the copy, so 27.0f written here reads back bit for bit.
void WriteFloat(CFile& file, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    file.WriteInt32(bits);
}

float ReadFloat(CFile& file) {
    const int32_t bits = file.ReadInt32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reading objects is a large part of every load, so both readers are timed.
CPerformanceMonitor& TextReadMonitor() {
    static CPerformanceMonitor monitor("Object_ReadAsciiNoReset");
    return monitor;
}

CPerformanceMonitor& BinaryReadMonitor() {
    static CPerformanceMonitor monitor("CObject_ReadBin");
    return monitor;
}

// Reads the next non-blank line with its leading whitespace removed.
bool ReadTrimmedLine(CFile& file, CJString& line) {
    if (!file.ReadNextLine(line))
        return false;
    line.TrimLeft();
    return true;
}

// Having read a line that opens a block, reads up to and including the line that closes it.
void SkipToMatchingBrace(CFile& file) {
    // Starts at depth 1 because the opening line was already read; each "{" line adds one and each
    // "}" line takes one away, so nested blocks are skipped whole. At end of file the loop just
    // stops.
    int depth = 1;
    CJString line;
    while (depth > 0 && ReadTrimmedLine(file, line)) {
        if (StartsWith(line, '{'))
            ++depth;
        else if (StartsWith(line, '}'))
            --depth;
    }
}

} // namespace

// ---------- reference table

void CObjectReferenceTable::Start(CFile* file, uint32_t flags, bool referencesOff) {
    // m_TablePosition of -1 means no placeholder has been written and no table read yet; the
    // writers and readers check it so that this work happens once per stream.
    m_Active = true;
    m_File = file;
    m_Flags = flags;
    m_ReferencesOff = referencesOff;
    m_TablePosition = -1;
}

uint32_t CObjectReferenceTable::GetObjectId(const CObject* object) {
    // A null object gets id 0, which is never stored, so 0 never names a real object.
    if (object == nullptr)
        return 0;
    // Ids count from 1 in order of first request: the first object gets 1, the second 2, and
    // asking again for the first still returns 1, since try_emplace keeps an existing entry.
    auto [it, added] = m_Ids.try_emplace(object, static_cast<uint32_t>(m_Ids.size() + 1));
    return it->second;
}

uint32_t CObjectReferenceTable::AddReference(const CObject* object) {
    // Unlike GetObjectId, this records the id in the list the table writers emit; an object
    // referenced twice is listed twice.
    const uint32_t id = GetObjectId(object);
    m_ReferencedAddresses.Add(id);
    return id;
}

void CObjectReferenceTable::AddReadObject(uint32_t savedAddress, CObject* object) {
    m_OldToNew.Add(CAddressOldNew{savedAddress, object});
}

void CObjectReferenceTable::AddPatchPlace(uint32_t savedAddress, CObject** place) {
    // Places start not done; ResolvePatches fills them after all objects are read, since a
    // reference can name an object that comes later in the file.
    m_PatchPlaces.Add(CPatchItem{savedAddress, place, false});
}

CObject* CObjectReferenceTable::FindReadObject(uint32_t savedAddress) const {
    // Linear search; if a saved address was registered twice, the first object registered wins.
    for (const CAddressOldNew& pair : m_OldToNew)
        if (pair.m_SavedAddress == savedAddress)
            return pair.m_NewObject;
    return nullptr;
}

bool CObjectReferenceTable::IsListedInTable(uint32_t savedAddress) const {
    for (uint32_t address : m_ReferencedAddresses)
        if (address == savedAddress)
            return true;
    return false;
}

// ---------- stream

CObjectStream::~CObjectStream() {
    Close();
}

bool CObjectStream::OpenFile(const char* path, uint32_t flags, bool referencesOff) {
    // Object files are read whether they were saved compressed or plain, whatever the caller knows of them:
    // the compressed read takes a file that holds no compressed block as it is.
    if ((flags & FILE_READ) != 0 && (flags & FILE_WRITE) == 0)
        flags |= FILE_MEMORY | FILE_COMPRESSED;
    if (!Open(path, flags))
        return false;
    // Cleared on each open so that Close writes or resolves the table for this file again.
    m_TableFinished = false;
    m_ReferenceTable.Start(this, flags, referencesOff);
    return true;
}

// Unlike OpenFile, the flags are not used to open anything; they only go to the reference table.
bool CObjectStream::OpenMemory(CMemFileBuf* memoryFile, uint32_t flags, bool referencesOff) {
    if (!AttachBuf(memoryFile, 0))
        return false;
    m_TableFinished = false;
    m_ReferenceTable.Start(this, flags, referencesOff);
    return true;
}

bool CObjectStream::Close() {
    // The table has to be written or the patches resolved before the file closes, since both seek
    // in it, write to it or read what it produced.
    FinishReferences();
    return CFile::Close();
}

void CObjectStream::FinishReferences() {
    // Runs once per open; Close and the destructor may both call it.
    if (m_TableFinished)
        return;
    m_TableFinished = true;
    CObjectReferenceTable& table = m_ReferenceTable;
    if (!table.m_Active)
        return;
    table.m_Active = false;
    // With references off nothing was recorded, so there is nothing to write or resolve.
    if (table.ReferencesOff())
        return;
    // When writing, the table form follows the mode set by the first object written; a mode that
    // is neither leaves nothing written.
    if (table.IsReading())
        ResolvePatches();
    else if (table.m_Mode == CObjectReferenceTable::kModeText)
        WriteTextTable();
    else if (table.m_Mode == CObjectReferenceTable::kModeBinary)
        WriteBinaryTable();
}

void CObjectStream::ResolvePatches() {
    // A place whose address matched no read object is set to null rather than left as it was.
    for (CPatchItem& patch : m_ReferenceTable.m_PatchPlaces)
        if (!patch.m_Done)
            *patch.m_Place = m_ReferenceTable.FindReadObject(patch.m_SavedAddress);
    // Cleared so the places, which point into read objects, are not written again.
    m_ReferenceTable.m_PatchPlaces.RemoveAll();
}

void CObjectStream::WriteTextTable() {
    CObjectReferenceTable& table = m_ReferenceTable;
    // Kept so the placeholder written by the first object can be overwritten with where the table
    // starts.
    const int64_t tableStart = Tell();
    NewLine(kTableName);
    NewLine("{");
    Indent();
    CJString line;
    // The count line comes before the addresses; ReadTextReferenceTable skips it and reads
    // addresses up to the "}" line.
    line.Format("%d", static_cast<int>(table.m_ReferencedAddresses.GetCount()));
    NewLine(line.GetText());
    for (uint32_t address : table.m_ReferencedAddresses) {
        line.Format("0x%08X", address);
        NewLine(line.GetText());
        bool saved = false;
        // An id that is referenced but was never written into this file gets an error line after
        // its address, so the text file itself shows the dangling reference.
        for (uint32_t savedAddress : table.m_SavedAddresses)
            saved = saved || savedAddress == address;
        if (!saved)
            NewLine("Error=/\\is referenced but not saved in this file/\\");
    }
    Unindent();
    NewLine("}");
    const int64_t end = Tell();
    // Overwrites the placeholder line in place; "%08X" gives eight hex digits for any 32-bit
    // value, so the new line is as long as the placeholder and nothing after it shifts.
    Seek(table.m_TablePosition);
    line.Format("%s=0x%08X", kLocationName, static_cast<uint32_t>(tableStart));
    WriteText(line.GetText());
    // Returns to the end so later writes go after the table.
    Seek(end);
}

void CObjectStream::WriteBinaryTable() {
    CObjectReferenceTable& table = m_ReferenceTable;
    const int64_t tableStart = Tell();
    // The binary table is this marker, the count, then one int32 per referenced id.
    WriteInt32(static_cast<int32_t>(kBinaryReferenceTableMarker));
    WriteInt32(static_cast<int32_t>(table.m_ReferencedAddresses.GetCount()));
    for (uint32_t address : table.m_ReferencedAddresses)
        WriteInt32(static_cast<int32_t>(address));
    const int64_t end = Tell();
    Seek(table.m_TablePosition);
    // Replaces the zero the first WriteBinary wrote at m_TablePosition with the table's offset.
    WriteInt32(static_cast<int32_t>(tableStart));
    Seek(end);
}

void CObjectStream::SetError(const CJString& source, const CJString& message) {
    // Only the first error is kept; later calls leave source and message as they were.
    if (m_ErrorRecorded)
        return;
    m_ErrorRecorded = true;
    m_ErrorSource = source;
    m_ErrorMessage = message;
}

void CObjectStream::SetErrorHere(const CJString& message) {
    SetError(CurrentLoadSource, message);
}

void CObjectStream::SetFormatErrorHere(const CJString& message) {
    if (m_ErrorRecorded)
        return;
    // The report names the file being read and the line the reader stopped at, so the author can find it.
    CJString placed(message);
    // Zero when the buffer is not in memory, in which case only the file name, if known, is added.
    const int line = GetCurrentLine();
    if (CurrentLoadSource.IsNotEmpty() && line > 0)
        placed.AppendFormat(" (in \"%s\" at line %d)", CurrentLoadSource.GetText(), line);
    else if (CurrentLoadSource.IsNotEmpty())
        placed.AppendFormat(" (in \"%s\")", CurrentLoadSource.GetText());
    else if (line > 0)
        placed.AppendFormat(" (at line %d)", line);
    SetError(CurrentLoadSource, placed);
}

int CObjectStream::GetCurrentLine() {
    CFileBuf* buffer = GetBuf();
    if (buffer == nullptr || !buffer->IsMemory())
        return 0;
    auto* memory = static_cast<CMemFileBuf*>(buffer);
    // Clamps the position to between 0 and the data length before counting.
    const size_t end = std::min(static_cast<size_t>(std::max<int64_t>(memory->Tell(), 0)), memory->GetLength());
    return 1 + static_cast<int>(std::count(memory->GetData(), memory->GetData() + end, uint8_t{'\n'}));
}

void CObjectStream::ReportFatal(const char* caption, const CJString& text) {
    // In silent mode the fatal problem becomes the stream's recorded error and the caller gets
    // false back; otherwise the process exits.
    if (m_Silent) {
        SetErrorHere(text);
        return;
    }
    FatalDataError(caption, text.GetText());
    std::exit(-1);
}

bool CObjectStream::EnterNested() {
    // Bounds how deep nested reads recurse; each successful call must be paired with LeaveNested,
    // which CNestingScope does.
    if (m_NestingDepth >= kMaxObjectNesting) {
        CJString text;
        text.Format("Corrupt file: objects are nested more than %d deep", kMaxObjectNesting);
        ReportFatal("Corrupt File", text);
        return false;
    }
    ++m_NestingDepth;
    return true;
}

void CObjectStream::ReadTextReferenceTable(int64_t location) {
    CObjectReferenceTable& table = m_ReferenceTable;
    // The table is read at most once per stream; later location lines are ignored.
    if (table.m_TablePosition >= 0)
        return;
    table.m_Mode = CObjectReferenceTable::kModeText;
    const int64_t resume = Tell();
    // An offset outside the file is ignored: no table is read and the position is unchanged.
    if (location < 0 || location >= GetSize()) {
        return;
    }
    Seek(location);
    CJString line;
    // A first line longer than kMaxTableLineLength counts as no table, the same as a wrong header.
    const bool read = ReadLine(line) && line.GetLength() <= kMaxTableLineLength;
    line.TrimLeft();
    // On a mismatch the stream goes back so reading goes on as if no location had been given.
    if (!read || line.CompareNoCase(kTableName) != 0) {
        Seek(resume);
        return;
    }
    table.m_TablePosition = location;
    table.m_TableFound = true;
    // Skips the "{" line and the count line, then takes addresses until a line starting with "}".
    ReadLine(line);
    ReadLine(line);
    table.m_ReferencedAddresses.RemoveAll();
    while (ReadTrimmedLine(*this, line) && !StartsWith(line, '}'))
        table.m_ReferencedAddresses.Add(ParseNumber(line));
    // The table lies elsewhere in the file, so reading resumes right after the location property.
    Seek(resume);
}

void CObjectStream::SkipUnknownBlock() {
    const int64_t resume = Tell();
    CJString line;
    if (!ReadTrimmedLine(*this, line)) {
        Seek(resume);
        return;
    }
    // An unknown property may be followed by a class name line and then a "{" block; a line
    // starting with 'C' that has no '=' is taken as such a name, and the line after it is checked
    // for "{".
    if (StartsWith(line, 'C') && line.FindChar('=') < 0 && !ReadTrimmedLine(*this, line)) {
        Seek(resume);
        return;
    }
    // Only a following block is consumed; otherwise the stream goes back so those lines are read
    // as ordinary properties.
    if (StartsWith(line, '{'))
        SkipToMatchingBrace(*this);
    else
        Seek(resume);
}

void CObjectStream::SkipClosingBraceLine() {
    const int64_t resume = Tell();
    CJString line;
    if (!ReadLine(line))
        return;
    line.TrimLeft();
    line.TrimRight();
    // Consumes the line only when it is exactly "}" after trimming; anything else is left for the
    // next read.
    if (line.CompareText("}") != 0)
        Seek(resume);
}

void CObjectStream::SkipNestedBlockIfPresent() {
    const int64_t resume = Tell();
    CJString line;
    if (ReadTrimmedLine(*this, line) && StartsWith(line, '{'))
        SkipToMatchingBrace(*this);
    else
        Seek(resume);
}

// Peeks without consuming: the position is restored whatever the line holds.
bool CObjectStream::NextLineOpensBlock() {
    const int64_t resume = Tell();
    CJString line;
    const bool opens = ReadTrimmedLine(*this, line) && StartsWith(line, '{');
    Seek(resume);
    return opens;
}

// ---------- text form

void CObject::WriteText(CObjectStream& stream, bool withClassBlock) {
    BeforeSave();
    // Saved so that the flag this class may set is put back at the end and does not carry over to
    // objects written after it.
    const bool omitDefaults = stream.GetOmitDefaults();
    if (OmitDefaultValues())
        stream.SetOmitDefaults(true);
    CClassInfo* classInfo = GetClassInfo();
    // When false, no class line or braces are written, only the body lines.
    if (withClassBlock) {
        stream.NewLine(classInfo->GetName());
        stream.NewLine("{");
        stream.Indent();
    }
    const bool references = stream.ReferencesOn();
    if (references) {
        CObjectReferenceTable& table = stream.GetReferenceTable();
        CJString line;
        // The first object written on the stream writes a placeholder location line, later
        // overwritten by WriteTextTable; on reading it is the first body line of that object.
        if (table.m_TablePosition < 0) {
            table.m_Mode = CObjectReferenceTable::kModeText;
            table.m_TablePosition = stream.Tell();
            line.Format("%s=0x%08X", kLocationName, kReferenceTablePlaceholder);
            stream.NewLine(line.GetText());
        }
        // Recording it as saved lets WriteTextTable mark referenced ids that were never written.
        table.AddSavedObject(this);
        line.Format("%s=0x%08X", kObjectIdName, table.GetObjectId(this));
        stream.NewLine(line.GetText());
    }
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        const CProperty* property = classInfo->GetProperty(i);
        if (!property->IsSavedInText() || !property->IsWrittenTo(stream) || property->GetName().IsEmpty() ||
            !property->ShouldWrite(this))
            continue;
        // With references on, default values are always left out, as they are when the property or
        // the stream asks for it.
        if ((references || property->GetSkipWhenDefault() || stream.GetOmitDefaults()) && property->IsDefault(this))
            continue;
        property->WriteName(this, stream);
        property->WriteValue(this, stream);
    }
    WriteCustomText(stream);
    if (withClassBlock) {
        stream.Unindent();
        stream.NewLine("}");
    }
    stream.SetOmitDefaults(omitDefaults);
}

namespace {

// Pairs a class with a check that is run after each object of that class or a subclass is read.
struct CObjectReadCheckEntry {
    CClassInfo* m_Class;
    ObjectReadCheck m_Check;
};

// A limit on the element count of one array property, with the printf-style message used when a
// read goes over it.
struct CArrayReadCapEntry {
    const CProperty* m_Property;
    int64_t m_Most;
    const char* m_Refusal;
};

// Function-local statics, so a registration made during another file's static initialisation still
// finds the list built.
std::vector<CObjectReadCheckEntry>& ObjectReadChecks() {
    static std::vector<CObjectReadCheckEntry> s_Checks;
    return s_Checks;
}

std::vector<CArrayReadCapEntry>& ArrayReadCaps() {
    static std::vector<CArrayReadCapEntry> s_Caps;
    return s_Caps;
}

} // namespace

void AddObjectReadCheck(CClassInfo* classInfo, ObjectReadCheck check) {
    ObjectReadChecks().push_back({classInfo, check});
}

bool RunObjectReadChecks(CObject& object, CObjectStream& stream) {
    // Checks run in registration order and stop at the first that fails; IsKindOf means a check
    // added for a base class also applies to its subclasses.
    for (const CObjectReadCheckEntry& entry : ObjectReadChecks())
        if (object.IsKindOf(entry.m_Class) && !entry.m_Check(object, stream))
            return false;
    return true;
}

void AddArrayReadCap(const CProperty* arrayProperty, int64_t most, const char* refusal) {
    ArrayReadCaps().push_back({arrayProperty, most, refusal});
}

// Counts at or below the cap pass; the first matching cap that is exceeded records an error. For a
// cap of 4096 and a count of 5000, the refusal is formatted with 5000 and then 4096, so its format
// must take two long long values in that order.
bool CheckArrayReadCap(const CProperty* arrayProperty, int64_t count, CObjectStream& stream) {
    for (const CArrayReadCapEntry& entry : ArrayReadCaps()) {
        if (entry.m_Property != arrayProperty || count <= entry.m_Most)
            continue;
        CJString message;
        message.Format(entry.m_Refusal, static_cast<long long>(count), static_cast<long long>(entry.m_Most));
        stream.SetFormatErrorHere(message);
        return false;
    }
    return true;
}

namespace {

// Starting capacity for the name and value strings that are reused across lines.
constexpr int kLineRoom = 48;

// One level of nesting for the duration of a read.
class CNestingScope {
public:
    // Entered is false when the depth limit was hit; the destructor then does not take away a
    // level that was never added.
    explicit CNestingScope(CObjectStream& stream) : m_Stream(stream), m_Entered(stream.EnterNested()) {}
    ~CNestingScope() {
        if (m_Entered)
            m_Stream.LeaveNested();
    }
    bool Entered() const { return m_Entered; }

private:
    CObjectStream& m_Stream;
    bool m_Entered;
};

} // namespace

bool CObject::ReadText(CObjectStream& stream, bool embedded) {
    CNestingScope nesting(stream);
    if (!nesting.Entered())
        return false;
    CPerformanceMonitorSpan timing(TextReadMonitor());
    CallObjectReadHook();
    CClassInfo* classInfo = GetClassInfo();
    CJString line;
    // 8-bit text in memory (every file read by name) is split where it lies; other lines are read as strings,
    // and 16-bit ones are split as strings.
    const bool views = stream.HasLineViews();
    std::string_view text;
    // A standalone object expects "{" or its class line first; an embedded object's properties
    // begin at once, and it ends without consuming its closing line.
    if (!embedded) {
        if (views ? !stream.ReadNextTrimmedLineView(text) : !ReadTrimmedLine(stream, line)) {
            stream.SetFormatErrorHere(Joined("Corrupt file missing opening '{' in ", classInfo->GetName()));
            return false;
        }
        const bool opened = views ? text == "{" : line.CompareText("{") == 0;
        // A view points into the file's buffer, so the class name is copied into line before it is
        // trimmed and looked up.
        if (views && !opened)
            line.Assign(text.data(), static_cast<int>(text.size()));
        if (!opened) {
            line.TrimRight();
            CClassInfo* named = GetClassInfoList()->FindClass(line);
            // The named class must be this object's class or one of its bases; an unknown or
            // unrelated class name is an error, so the lines cannot fill the wrong type.
            if (named == nullptr || !classInfo->IsKindOf(named)) {
                CJString message("Corrupt file: found the class line \"");
                message += line;
                message += "\" where a ";
                message += classInfo->GetName();
                message += " was expected";
                stream.SetFormatErrorHere(message);
                return false;
            }
            if (!ReadTrimmedLine(stream, line) || line.CompareText("{") != 0) {
                stream.SetFormatErrorHere(Joined("Corrupt file missing opening '{' in ", classInfo->GetName()));
                return false;
            }
        }
    }

    bool firstBodyLine = true;
    const CProperty* firstFound = nullptr;
    CJString name;
    CJString value;
    // Room for the usual name and value, so that their blocks serve line after line.
    name.Reserve(kLineRoom);
    value.Reserve(kLineRoom);
    for (;;) {
        // Kept so an embedded read can give this line back to the reader around it.
        const int64_t linePosition = stream.Tell();
        bool wide = false;
        if (views) {
            if (!stream.ReadNextTrimmedLineView(text))
                break;
        } else {
            if (!ReadTrimmedLine(stream, line))
                break;
            wide = line.IsWide();
            text = wide ? std::string_view() : std::string_view(line.GetText(), static_cast<size_t>(line.GetLength()));
        }
        const char first = wide ? static_cast<char>(line.GetAt(0)) : text.empty() ? '\0' : text[0];
        // Blank lines and lines starting with ten dashes are skipped as separators.
        if (wide ? line.IsEmpty() || line.CompareTextN("----------", 10) == 0
                 : text.empty() || text.substr(0, 10) == "----------")
            continue;
        if (first == '}') {
            // An embedded object stops at the "}" but leaves it unread for the object that
            // contains it.
            if (embedded) {
                stream.Seek(linePosition);
                return RunObjectReadChecks(*this, stream);
            }
            // A standalone object ends on a line that is exactly "}"; a line that only starts with
            // '}' ends the loop and is reported as a missing closing brace.
            if (wide ? line.CompareText("}") == 0 : text == "}")
                return RunObjectReadChecks(*this, stream);
            break;
        }
        // Nested blocks are meant to be consumed by the property or ReadProperty that owns them,
        // so one reaching this loop is treated as fatal.
        if (first == '{') {
            CJString text;
            text.Format("Found unexpected '{' while parsing class \"%s\" in file \"%s\".  ReadCustomProperties was "
                        "likely overridden without calling through to the base class for unhandled properties.",
                        classInfo->GetName(), CurrentLoadSource.GetText());
            stream.ReportFatal("Fatal Error", text);
            return false;
        }
        if (wide) {
            // Lines with no '=' are skipped; the value is everything after the first '=', so it
            // may itself contain '='.
            const int equals = line.FindChar('=');
            if (equals < 0)
                continue;
            name = line.Left(equals);
            value = line.Mid(equals + 1);
        } else {
            const size_t equals = text.find('=');
            if (equals == std::string_view::npos)
                continue;
            // Split into the strings kept across lines, whose blocks are reused when nothing else holds them.
            name.Assign(text.data(), static_cast<int>(equals));
            value.Assign(text.data() + equals + 1, static_cast<int>(text.size() - equals - 1));
        }

        // "Object ID" counts only as the first body line; anywhere else the name falls through to
        // the property lookup.
        const bool wasFirstBodyLine = firstBodyLine;
        firstBodyLine = false;
        if (wasFirstBodyLine && name.CompareNoCase(kObjectIdName) == 0) {
            CObjectReferenceTable& table = stream.GetReferenceTable();
            const uint32_t id = ParseNumber(value);
            // When a table was found, only ids it lists are registered, since no patch can ask for
            // the others; without a table every id is kept.
            if (stream.ReferencesOn() && (!table.m_TableFound || table.IsListedInTable(id)))
                table.AddReadObject(id, this);
            continue;
        }

        CProperty* property = classInfo->FindProperty(name);
        if (property == nullptr)
            property = classInfo->FindPropertyClaimingName(name);
        if (property != nullptr) {
            if (embedded) {
                // In embedded mode, meeting the first property found a second time ends this
                // object, and that line is given back unread.
                if (property == firstFound) {
                    stream.Seek(linePosition);
                    return RunObjectReadChecks(*this, stream);
                }
                if (firstFound == nullptr)
                    firstFound = property;
            }
            property->SetFromText(this, &name, value, &stream, linePosition);
        } else {
            // A name such as "Base::Width" is tried again as "Width", and its value is parsed
            // straight into that property.
            const int qualifier = name.Find("::");
            CProperty* qualified = qualifier >= 0 ? classInfo->FindProperty(name.Mid(qualifier + 2)) : nullptr;
            if (qualified != nullptr) {
                qualified->ParseValue(this, value, &stream);
            } else if (name.CompareNoCase(kLocationName) == 0) {
                // Reads the table from its offset and sets the first-line flag again, so the
                // "Object ID" line that follows the location line is still recognised.
                stream.ReadTextReferenceTable(ParseNumber(value));
                firstBodyLine = true;
            } else if (embedded) {
                stream.Seek(linePosition);
                return RunObjectReadChecks(*this, stream);
            } else {
                ReadProperty(name, value, stream);
            }
        }
        // Stops at the first recorded error from any property parse.
        if (stream.HasError())
            return false;
    }
    // Reached at end of file or on a '}'-led line that is not exactly "}".
    stream.SetFormatErrorHere(Joined("Corrupt file missing closing '}' in ", classInfo->GetName()));
    return false;
}

bool CObject::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    CClassInfo* classInfo = GetClassInfo();
    if (CProperty* dynamic = classInfo->GetDynamicPropertyRegistry()->FindByName(name)) {
        // An empty or "0" value leaves the dynamic property unset, with no value object created
        // for it.
        if (value.IsNotEmpty() && value.CompareText("0") != 0)
            dynamic->ParseValue(static_cast<CObject*>(GetOrCreateDynamicValue(dynamic)), value, &stream);
        return true;
    }
    if (classInfo->IsIgnoredProperty(name.GetText()))
        return true;
    if (classInfo->IsStrict()) {
        CJString text("Found unknown property \"");
        text += name;
        text += "\" with a value of \"";
        text += value;
        text += "\" for class ";
        text += classInfo->GetName();
        text += " while processing file \"";
        text += CurrentLoadSource;
        text += "\"";
        stream.ReportFatal("Fatal Error", text);
        return false;
    }
    // Non-strict classes ignore unknown properties, skipping a block that follows so its lines are
    // not read as this object's properties.
    stream.SkipUnknownBlock();
    return true;
}

// ---------- binary form

void CObject::WriteBinary(CObjectStream& stream) {
    // Layout: marker, then with references the table offset (first object only) and the object id,
    // then the class version, binary properties and custom data; ReadBinary reads in the same
    // order.
    WriteFloat(stream, kBinaryMarker);
    if (stream.ReferencesOn()) {
        CObjectReferenceTable& table = stream.GetReferenceTable();
        if (table.m_TablePosition < 0) {
            table.m_Mode = CObjectReferenceTable::kModeBinary;
            table.m_TablePosition = stream.Tell();
            // Placeholder offset, overwritten with the table's position by WriteBinaryTable.
            stream.WriteInt32(0);
        }
        table.AddSavedObject(this);
        stream.WriteInt32(static_cast<int32_t>(table.GetObjectId(this)));
    }
    CClassInfo* classInfo = GetClassInfo();
    WriteFloat(stream, classInfo->GetVersion());
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        const CProperty* property = classInfo->GetProperty(i);
        if (property->IsSavedInBinary())
            property->WriteBinary(this, stream);
    }
    WriteCustomBinary(stream);
}

bool CObject::ReadBinary(CObjectStream& stream) {
    CNestingScope nesting(stream);
    if (!nesting.Entered())
        return false;
    CPerformanceMonitorSpan timing(BinaryReadMonitor());
    CallObjectReadHook();
    const float marker = ReadFloat(stream);
    if (stream.ReferencesOn()) {
        CObjectReferenceTable& table = stream.GetReferenceTable();
        if (table.m_TablePosition < 0) {
            // The first object read takes the table offset, reads the table, then comes back here
            // to read its own id.
            const int64_t location = static_cast<uint32_t>(stream.ReadInt32());
            const int64_t resume = stream.Tell();
            table.m_Mode = CObjectReferenceTable::kModeBinary;
            table.m_TablePosition = location;
            // There must be room for the table's marker and count, 8 bytes, before the seek.
            if (location + 8 <= stream.GetSize() && stream.Seek(location)) {
                stream.ReadInt32();
                const int64_t count = static_cast<uint32_t>(stream.ReadInt32());
                // The count is limited by the bytes left: a count of 1000 with 12 bytes remaining
                // reads 3 ids.
                const int64_t available = (stream.GetSize() - stream.Tell()) / 4;
                table.m_ReferencedAddresses.RemoveAll();
                for (int64_t i = 0; i < count && i < available; ++i)
                    table.m_ReferencedAddresses.Add(static_cast<uint32_t>(stream.ReadInt32()));
                table.m_TableFound = true;
            }
            stream.Seek(resume);
        }
        // With references on, the id is read whatever the marker is.
        table.AddReadObject(static_cast<uint32_t>(stream.ReadInt32()), this);
    } else if (marker == kOldBinaryMarkerWithAddress) {
        stream.ReadInt32();
    }
    // Written as a negation so that a NaN marker is refused as well.
    if (!(marker >= kLowestBinaryMarker))
        return false;
    CClassInfo* classInfo = GetClassInfo();
    const float version = ReadFloat(stream);
    // Only the current marker with an exact version match goes on; anything else returns false
    // before any property is read.
    if (marker != kBinaryMarker || version != classInfo->GetVersion())
        return false;
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        const CProperty* property = classInfo->GetProperty(i);
        // The first property that fails to read ends the object's read.
        if (property->IsSavedInBinary() && !property->ReadBinary(this, stream))
            return false;
    }
    return ReadCustomBinary(stream);
}

// ---------- tagged form

void CObject::WriteTagged(CObjectStream& stream) {
    CClassInfo* classInfo = GetClassInfo();
    // The tagged form is an element named after the class with one indented entry per written
    // property; it carries no object ids and no reference table.
    const CJString tag = CProperty::MakeTagName(classInfo->GetName());
    CJString line;
    line.Format("<%s>", tag.GetText());
    stream.NewLine(line.GetText());
    stream.Indent();
    for (size_t i = 0, n = classInfo->GetPropertyCount(); i < n; ++i) {
        const CProperty* property = classInfo->GetProperty(i);
        // Unlike WriteText, neither defaults nor the text and binary saving flags are checked,
        // only a non-empty name and ShouldWrite.
        if (property->GetName().IsNotEmpty() && property->ShouldWrite(this))
            property->WriteTagged(this, stream);
    }
    WriteCustomTagged(stream);
    stream.Unindent();
    line.Format("</%s>", tag.GetText());
    stream.NewLine(line.GetText());
}
