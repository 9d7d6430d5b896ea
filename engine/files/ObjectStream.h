// CObjectStream is the file that reads and writes text object files (and the binary and tagged forms of the
// same object description). It keeps the table of references between the objects of one read or write and the
// error state of a read; a silent stream records errors instead of stopping the program.
#pragma once

#include "engine/files/File.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"

#include <cstdint>
#include <unordered_map>

class CObject;

// How deep objects may nest inside one another in a file (owned objects, embedded objects, array elements).
// Files from outside may nest without end; the readers stop there instead of running out of stack.
constexpr int kMaxObjectNesting = 200;

// An object read so far: its identifier in the file and the object made from it.
struct CAddressOldNew {
    uint32_t m_SavedAddress = 0;
    CObject* m_NewObject = nullptr;
};

// A place that receives the object with the given identifier once the whole file is read.
struct CPatchItem {
    uint32_t m_SavedAddress = 0;
    CObject** m_Place = nullptr;
    bool m_Done = false;
};

// References between the objects of one stream. Objects are written with identifiers that are small numbers
// given out by the stream in the order it meets the objects, so that they fit the file's eight hexadecimal
// digits; files that carry other values (addresses) read the same way, since identifiers are only matched.
class CObjectReferenceTable {
public:
    enum EMode : int32_t { kModeText = 0, kModeBinary = 1, kModeNone = 2 };

    void Start(CFile* file, uint32_t flags, bool referencesOff);
    bool IsActive() const { return m_Active; }
    bool IsReading() const { return (m_Flags & FILE_READ) != 0; }
    bool ReferencesOff() const { return m_ReferencesOff; }

    // Writing: the identifier of an object in this stream (given on first use, never 0 for an object).
    uint32_t GetObjectId(const CObject* object);
    void AddSavedObject(const CObject* object) { m_SavedAddresses.Add(GetObjectId(object)); }
    // A reference written to the stream; the table lists it at the end.
    uint32_t AddReference(const CObject* object);

    // Reading: records the object read under its identifier; a place to fill when the read is complete.
    void AddReadObject(uint32_t savedAddress, CObject* object);
    void AddPatchPlace(uint32_t savedAddress, CObject** place);
    CObject* FindReadObject(uint32_t savedAddress) const;
    bool IsListedInTable(uint32_t savedAddress) const;

    int32_t m_Mode = kModeNone;
    int64_t m_TablePosition = -1;
    bool m_TableFound = false;
    CList<uint32_t> m_ReferencedAddresses;
    CList<uint32_t> m_SavedAddresses;
    CList<CAddressOldNew> m_OldToNew;
    CList<CPatchItem> m_PatchPlaces;

private:
    friend class CObjectStream;
    bool m_Active = false;
    uint32_t m_Flags = 0;
    CFile* m_File = nullptr;
    bool m_ReferencesOff = true;
    std::unordered_map<const CObject*, uint32_t> m_Ids;
};

class CObjectStream : public CFile {
public:
    CObjectStream() = default;
    ~CObjectStream() override;

    // Opens a file (reads always go through memory, so 8-bit and UTF-16 files read alike).
    bool OpenFile(const char* path, uint32_t flags, bool referencesOff);
    // Adopts the memory file and deletes it when closed.
    bool OpenMemory(CMemFileBuf* memoryFile, uint32_t flags, bool referencesOff);
    // Writes (or, for a read, resolves) the reference table; runs once.
    void FinishReferences();
    bool Close() override;
    bool ReferencesOn() const { return !m_ReferenceTable.ReferencesOff(); }
    CObjectReferenceTable& GetReferenceTable() { return m_ReferenceTable; }

    void SetOmitDefaults(bool flag) { m_OmitDefaults = flag; }
    bool GetOmitDefaults() const { return m_OmitDefaults; }
    void SetSilent(bool flag) { m_Silent = flag; }
    bool IsSilent() const { return m_Silent; }

    // Keeps the first error; later ones only mark the stream as failed.
    void SetError(const CJString& source, const CJString& message);
    void SetErrorHere(const CJString& message);
    // An error in the file's form (a missing brace, a wrong class line): the message gets the file being read and
    // the line the reader stopped at.
    void SetFormatErrorHere(const CJString& message);
    // The line (from 1) the reader stands on in a stream read from memory; 0 when unknown.
    int GetCurrentLine();
    bool HasError() const { return m_ErrorRecorded; }
    const CJString& GetErrorMessage() const { return m_ErrorMessage; }
    const CJString& GetErrorSource() const { return m_ErrorSource; }
    // An error that stops the program for its own data. A silent stream records it instead (reads from outside
    // the program must never end it) and the caller fails the read.
    void ReportFatal(const char* caption, const CJString& text);

    // One level deeper into nested objects; false (with the fatal report, recorded in a silent stream) past
    // kMaxObjectNesting. Every successful enter is matched by LeaveNested.
    bool EnterNested();
    void LeaveNested() { --m_NestingDepth; }

    // Reading the text reference table at the position given by the location line.
    void ReadTextReferenceTable(int64_t location);
    // After a line that names something the reader does not know: skips a following nested block, with the
    // class-name line before it when there is one; otherwise the stream stays where it was.
    void SkipUnknownBlock();
    // Reads the next line when it is "}" (white space around it allowed); otherwise un-reads it.
    void SkipClosingBraceLine();
    // Skips a following block when the next non-blank line opens one; otherwise un-reads that line.
    void SkipNestedBlockIfPresent();
    // Whether the next non-blank line opens a block; the stream stays where it was.
    bool NextLineOpensBlock();

private:
    void WriteTextTable();
    void WriteBinaryTable();
    void ResolvePatches();

    CObjectReferenceTable m_ReferenceTable;
    bool m_TableFinished = false;
    bool m_OmitDefaults = false;
    bool m_Silent = false;
    bool m_ErrorRecorded = false;
    int m_NestingDepth = 0;
    CJString m_ErrorSource;
    CJString m_ErrorMessage;
};

// The placeholder of the location line; its later value has the same width.
constexpr uint32_t kReferenceTablePlaceholder = 0x00420042;
constexpr uint32_t kBinaryReferenceTableMarker = 0x12345678;
