// The localisation table: reading "Local.txt", translating registered and loaded texts, appending unknown texts
// for the translators, checking that translations keep their placeholders, and the pseudo-translation mode.
#include "engine/files/Localization.h"

#include "engine/files/File.h"
#include "engine/files/WritePaths.h"
#include "engine/object/Diagnostics.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

const char kEnglishPrefix[] = "ENGLISH: ";
const char kLocalizedPrefix[] = "LOCALIZED: ";
const char kEnd[] = "[END]";
constexpr int kEnglishPrefixLength = sizeof(kEnglishPrefix) - 1;
constexpr int kLocalizedPrefixLength = sizeof(kLocalizedPrefix) - 1;
constexpr int kEndLength = sizeof(kEnd) - 1;

bool s_PseudoTranslation = false;
bool s_TableLoaded = false;
bool s_TokenCheck = true;

bool StartsWith(const CJString& text, const char* prefix, int length) {
    return text.CompareTextN(prefix, length) == 0;
}

// A text can be written as an entry only when it reads back as the same entry: no "[END]" inside, no carriage
// return (the line reader takes it for a line break), and no continuation line that would look like the start
// of a part or begin with a byte-order mark (which the reader of UTF-16 lines drops). Comments must also stay on
// their line.
bool CanBeWrittenAsEntry(const CJString& text, const char* comment) {
    if (text.Find(kEnd) >= 0 || text.FindChar('\r') >= 0)
        return false;
    for (int at = text.FindChar('\n'); at >= 0; at = text.FindChar('\n', at + 1)) {
        const CJString rest = text.Mid(at + 1);
        if (rest.GetAt(0) == 0xFEFF || StartsWith(rest, kEnglishPrefix, kEnglishPrefixLength) ||
            StartsWith(rest, kLocalizedPrefix, kLocalizedPrefixLength))
            return false;
    }
    if (comment) {
        const CJString commentText(comment);
        if (commentText.FindChar('\n') >= 0 || commentText.FindChar('\r') >= 0)
            return false;
    }
    return true;
}

// The text of a part: a line break inside the text becomes the file's CRLF.
void AppendTextAsLines(CJString& out, const CJString& text) {
    CJString lines(text);
    lines.ReplaceAll(CJString("\n"), CJString("\r\n"));
    out += lines;
}

bool IsPercentTokenEnd(unsigned int c) {
    return c == ' ' || c == ',' || c == '.';
}

bool IsLineBreakTag(const CJString& text, int i) {
    return text.GetAt(i) == '<' && (text.GetAt(i + 1) | 0x20) == 'b' && (text.GetAt(i + 2) | 0x20) == 'r' &&
           text.GetAt(i + 3) == '>';
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Registered strings

CList<CStringAnnotationPair>& GetPendingLocalizedStrings() {
    // Kept for the life of the process: strings are registered and unregistered from static constructors and
    // destructors in any order.
    static CList<CStringAnnotationPair>* s_Pending = new CList<CStringAnnotationPair>;
    return *s_Pending;
}

CLocalizedString::CLocalizedString(const char* english, const char* comment, bool noPseudoTranslation)
    : CJString(english), m_English(english) {
    GetPendingLocalizedStrings().Add(CStringAnnotationPair{this, comment, noPseudoTranslation});
    // A string made after the start-up translation would otherwise stay English for good.
    if (s_TableLoaded)
        LocalizeString(*this, comment, noPseudoTranslation);
}

CLocalizedString::~CLocalizedString() {
    CList<CStringAnnotationPair>& pending = GetPendingLocalizedStrings();
    for (size_t i = pending.GetCount(); i-- > 0;)
        if (pending[i].m_String == this) {
            pending.RemoveAt(i);
            break;
        }
}

// ---------------------------------------------------------------------------------------------------------------
// The table

CLocalizationTable& GetLocalizationTable() {
    GetSmallBlockPool();
    static CLocalizationTable s_Table;
    return s_Table;
}

CJString CLocalizationTable::MakeKey(const CJString& english, const char* comment) {
    if (!comment)
        return english;
    CJString key(english);
    key += kEnd;
    key += " (";
    key += comment;
    key += ")";
    return key;
}

void CLocalizationTable::Clear() {
    m_Pairs.RemoveAll();
    m_HasTable = false;
    // Held entries belong to the file they were met for.
    m_HeldEntries.Empty();
}

size_t CLocalizationTable::LowerBound(const CJString& key, bool* found) const {
    size_t low = 0;
    size_t high = m_Pairs.GetCount();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (m_Pairs[middle].m_Key.Compare(key) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (found)
        *found = low < m_Pairs.GetCount() && m_Pairs[low].m_Key.Compare(key) == 0;
    return low;
}

const CJString* CLocalizationTable::FindTranslation(const CJString& key) const {
    bool found = false;
    const size_t index = LowerBound(key, &found);
    return found ? &m_Pairs[index].m_Translation : nullptr;
}

void CLocalizationTable::ReportError(int line, const CJString& message, const CJString* english) {
    m_Error = true;
    CJString text;
    text.Format("Error in localization text at line %d.  ", line);
    text += message;
    if (english) {
        text += "  The problem occured in the line with english text of \"";
        text += *english;
        text += "\"";
    }
    if (text.IsWide())
        text = text.ToPortableText();
    FatalDataError("Error in localization text", text.GetText());
}

bool CLocalizationTable::Load(const char* fileName, bool pseudoTranslation) {
    m_Error = false;
    m_FileName = fileName;
    Clear();

    s_PseudoTranslation = pseudoTranslation;
    SetJStringLocalizeFunction(&LocalizeString);

    CFile file;
    m_InDataFolder = false;
    bool opened = file.Open(fileName, FILE_READ | FILE_MEMORY | FILE_ABSOLUTE);
    if (!opened) {
        opened = file.Open(fileName, FILE_READ | FILE_MEMORY);
        m_InDataFolder = opened;
    }
    if (opened) {
        m_HasTable = true;
        m_Unicode = file.IsUnicode();
        m_Pairs.Grow(10);
        ParseFile(file);
        if (m_Error)
            std::exit(-1);
        std::stable_sort(m_Pairs.begin(), m_Pairs.end(),
                         [](const CPair& a, const CPair& b) { return a.m_Key.Compare(b.m_Key) < 0; });
        file.Close();
    }

    // Each string starts again from its English text, so that a second load translates from the source.
    CList<CStringAnnotationPair>& pending = GetPendingLocalizedStrings();
    for (size_t i = 0; i < pending.GetCount(); ++i) {
        const CStringAnnotationPair pair = pending[i];
        pair.m_String->Assign(pair.m_String->GetEnglish());
        LocalizeString(*pair.m_String, pair.m_Comment, pair.m_NoPseudoTranslation);
    }
    s_TableLoaded = true;
    return opened && !m_Error;
}

void CLocalizationTable::ParseFile(CFile& file) {
    static const CJString kEndText(kEnd);
    int lineNumber = 0;
    CJString line;
    auto readLine = [&]() {
        if (!file.ReadLine(line))
            return false;
        ++lineNumber;
        return true;
    };
    // Adds continuation lines to a part until one holds "[END]"; false when the file ends first.
    auto readPart = [&](CJString& text, const CJString* english, const char* missingEndMessage) {
        while (text.Find(kEnd) < 0) {
            if (!readLine()) {
                ReportError(lineNumber, CJString(missingEndMessage), english);
                return false;
            }
            if (StartsWith(line, kEnglishPrefix, kEnglishPrefixLength) ||
                StartsWith(line, kLocalizedPrefix, kLocalizedPrefixLength))
                ReportError(lineNumber,
                            CJString("Found the begining of a new line before the previous line was properly "
                                     "terminated.  The previous line is mising a proper \"[END]\"."),
                            english);
            text += "\n";
            text += line;
        }
        return true;
    };
    auto expected = [](const char* prefix, const CJString& found) {
        CJString message("Was expecting to find a line starting with \"");
        message += prefix;
        message += "\" but instead found \"";
        message += found;
        message += "\".  ";
        return message;
    };

    while (readLine()) {
        if (line.IsEmpty())
            continue;
        if (!StartsWith(line, kEnglishPrefix, kEnglishPrefixLength)) {
            ReportError(lineNumber, expected(kEnglishPrefix, line), nullptr);
            continue;
        }
        CJString english = line.Mid(kEnglishPrefixLength);
        if (!readPart(english, nullptr, "Could not find the \"[END]\" in the english version of the string\""))
            break;
        const int englishEnd = english.Find(kEnd);
        const CJString englishText = english.Left(englishEnd);
        const CJString key = englishEnd + kEndLength == english.GetLength() ? englishText : english;

        if (!readLine()) {
            ReportError(lineNumber, expected(kLocalizedPrefix, CJString()), &englishText);
            break;
        }
        if (!StartsWith(line, kLocalizedPrefix, kLocalizedPrefixLength)) {
            ReportError(lineNumber, expected(kLocalizedPrefix, line), &englishText);
            continue;
        }
        CJString translation = line.Mid(kLocalizedPrefixLength);
        if (!readPart(translation, &englishText,
                      "Could not find the \"[END]\" in the localized version of the string\""))
            break;
        translation = translation.Left(translation.Find(kEndText));

        CheckTokens(lineNumber, englishText, translation);
        if (m_Pairs.GetCount() + 1 >= m_Pairs.GetCapacity())
            m_Pairs.Grow(m_Pairs.GetCapacity() + 10);
        m_Pairs.Add(CPair{key, translation});
    }
}

void CLocalizationTable::Localize(CJString& text, const char* comment, bool noPseudoTranslation) {
    if (text.IsEmpty())
        return;
    if (m_HasTable) {
        const CJString key = MakeKey(text, comment);
        bool found = false;
        const size_t index = LowerBound(key, &found);
        if (found) {
            text = m_Pairs[index].m_Translation;
        } else {
            if (m_Pairs.GetCount() + 1 >= m_Pairs.GetCapacity())
                m_Pairs.Grow(m_Pairs.GetCapacity() + 10);
            m_Pairs.Add(CPair{key, text});
            for (size_t i = m_Pairs.GetCount() - 1; i > index; --i)
                std::swap(m_Pairs[i], m_Pairs[i - 1]);
            AppendEntry(text, comment);
        }
    }
    if (s_PseudoTranslation && !noPseudoTranslation)
        PseudoTranslate(text);
    if (m_PostProcess)
        m_PostProcess(text);
}

void CLocalizationTable::SetAppendToFile(bool append) {
    m_Append = append ? EAppend::kWrite : EAppend::kDrop;
    CJString held;
    std::swap(held, m_HeldEntries);
    if (append && !held.IsEmpty())
        WriteEntries(held);
}

void CLocalizationTable::HoldAppends() {
    m_Append = EAppend::kHold;
}

void CLocalizationTable::AppendEntry(const CJString& text, const char* comment) {
    if (m_Append == EAppend::kDrop)
        return;
    // A text that could not be read back as the same entry stays out of the file: a broken table would stop
    // the next start. It is still known (untranslated) in memory.
    if (!CanBeWrittenAsEntry(text, comment))
        return;
    CJString entry(kEnglishPrefix);
    AppendTextAsLines(entry, text);
    entry += kEnd;
    if (comment) {
        entry += " (";
        entry += comment;
        entry += ")";
    }
    entry += "\r\n";
    entry += kLocalizedPrefix;
    AppendTextAsLines(entry, text);
    entry += kEnd;
    entry += "\r\n\r\n";
    if (!m_Unicode && entry.IsWide() && !entry.IsNarrowable())
        return;
    if (m_Append == EAppend::kHold)
        m_HeldEntries += entry;
    else
        WriteEntries(entry);
}

void CLocalizationTable::WriteEntries(const CJString& entries) {
    // Entries go only into a table file on disk: a table read from an archive would otherwise gain a second
    // file that holds nothing but appended entries, without the encoding's byte-order mark.
    // The shipped table is only read while what the game writes goes to the user's folders.
    if (m_InDataFolder && AreWritesRedirected())
        return;
    CJString path(m_FileName);
    if (m_InDataFolder)
        path.MakePath(CJString(GetDataFolder()), m_FileName);
    const size_t unitSize = m_Unicode ? 2 : 1;
    // An entry must start on a line of its own, also when the file does not end with a line break.
    bool needsBreak = false;
    {
        CFile existing;
        if (!existing.Open(path.GetText(), FILE_READ | FILE_QUIET | FILE_ABSOLUTE))
            return;
        const int64_t size = existing.GetSize();
        if (size > (m_Unicode ? 2 : 0) && existing.Seek(size - static_cast<int64_t>(unitSize))) {
            uint8_t last[2] = {0, 0};
            if (existing.Read(last, unitSize) == unitSize)
                needsBreak = last[0] != '\n' || last[unitSize - 1] != (unitSize == 2 ? 0 : '\n');
        }
        existing.Close();
    }
    CJString text;
    if (needsBreak)
        text = "\r\n";
    text += entries;

    std::string bytes;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const unsigned int c = text.GetAtUnchecked(i);
        bytes.push_back(static_cast<char>(c & 0xFF));
        if (m_Unicode)
            bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    CFile file;
    if (file.Open(path.GetText(), FILE_WRITE | FILE_APPEND | FILE_QUIET | FILE_ABSOLUTE)) {
        file.Write(bytes.data(), bytes.size());
        file.Close();
    }
}

void CLocalizationTable::CheckTokens(int line, const CJString& english, const CJString& translation) {
    if (!s_TokenCheck)
        return;
    CJString remaining(translation);
    const int length = english.GetLength();
    // Every text read passes here, so each character is read once, not searched for from the front.
    const auto at = [&](int i) { return i < length ? english.GetAtUnchecked(i) : 0u; };
    for (int i = 0; i < length; ++i) {
        if (at(i) != '%')
            continue;
        int tokenLength;
        if (at(i + 2) == '[') {
            const int close = english.FindChar(']', i + 2);
            if (close < 0) {
                ReportError(line, CJString("Bad string to be localized.  No closing ]"), &english);
                return;
            }
            tokenLength = close - i + 1;
        } else {
            const unsigned int next = at(i + 1);
            if (next == 0 || IsPercentTokenEnd(next))
                continue;
            tokenLength = 2;
        }
        const CJString token = english.Mid(i, tokenLength);
        const int at = remaining.Find(token);
        if (at < 0) {
            CJString message("Bad Localization.  Localized version of the string is missing the \"");
            message += token;
            message += "\" token";
            ReportError(line, message, &english);
        } else {
            remaining.Delete(at, tokenLength);
        }
        i += tokenLength - 1;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Free functions

void LocalizeString(CJString& text, const char* comment, bool noPseudoTranslation) {
    const CJString before(text);
    GetLocalizationTable().Localize(text, comment, noPseudoTranslation);
    GetLocalizationTable().CheckTokens(-1, before, text);
}

void PseudoTranslate(CJString& text) {
    std::u16string source;
    if (text.GetLength() > 1)
        source = u"\u00CA\u006C\u0020";
    for (int i = 0; i < text.GetLength(); ++i)
        source.push_back(static_cast<char16_t>(text.GetAt(i)));
    if (text.GetLength() > 1)
        source += u"\u0020\u00D5\u2194";

    const CJString marked(source.c_str(), static_cast<int>(source.size()));
    std::u16string result;
    unsigned int previous = 0;
    const int length = marked.GetLength();
    for (int i = 0; i < length;) {
        if (previous != '%')
            result.push_back(1);
        int copy = 1;
        if (marked.GetAt(i) == '%' && marked.GetAt(i + 2) == '[') {
            const int close = marked.FindChar(']', i + 2);
            copy = (close < 0 ? length : close + 1) - i;
        } else if (IsLineBreakTag(marked, i)) {
            copy = 4;
        }
        for (int k = 0; k < copy; ++k)
            result.push_back(static_cast<char16_t>(marked.GetAt(i + k)));
        previous = marked.GetAt(i + copy - 1);
        i += copy;
    }
    text.Assign(result.c_str(), static_cast<int>(result.size()));
    if (text.IsNarrowable())
        text.MakeNarrow();
}

bool IsSimulatingTranslation() {
    return s_PseudoTranslation;
}
bool IsLocalizationTableLoaded() {
    return s_TableLoaded;
}
void SetLocalizationTokenCheck(bool on) {
    s_TokenCheck = on;
}
bool IsLocalizationTokenCheckOn() {
    return s_TokenCheck;
}
