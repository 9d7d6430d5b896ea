// The INI reader and writer. The whole file is read for every call, so a change made by another program (or by
// hand) is seen at once; writes keep every line they do not change exactly as it was, ending included.
#include "engine/platform/Profile.h"

#include "engine/platform/DiskFile.h"
#include "engine/platform/FileSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char *const kWhiteSpace = " \t\r\n";
// Every line this code writes or completes ends in CRLF, whatever endings the file already has.
const char *const kNewLine = "\r\n";

// A line kept apart from its ending, so that a rewrite joins them back into the original bytes.
struct ProfileLine {
    std::string m_Text;
    std::string m_Ending; // "\r\n", "\n" or empty for a last line without one
};

std::string Trim(const std::string &text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// ASCII-only case folding: only A-Z are lowered, so other bytes (Windows-1252 letters included)
// match only in the same case.
bool EqualNoCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Appends to lines; false only when the file cannot be opened, and an empty file gives no lines.
bool ReadLines(const char *file, std::vector<ProfileLine> &lines) {
    FILE *stream = fopen(ResolvePathCase(file).c_str(), "rb");
    if (!stream)
        return false;
    std::string content;
    char block[4096];
    size_t got;
    while ((got = fread(block, 1, sizeof block, stream)) > 0)
        content.append(block, got);
    fclose(stream);

    // For "a\r\nb\n" this yields {"a","\r\n"} and {"b","\n"}; a final newline makes no empty extra
    // line, and text after the last newline gets an empty ending.
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        ProfileLine line;
        if (end == std::string::npos) {
            line.m_Text = content.substr(pos);
            pos = content.size();
        } else {
            line.m_Text = content.substr(pos, end - pos);
            line.m_Ending = '\n';
            pos = end + 1;
        }
        // Only a CR right before LF joins the ending; a lone CR elsewhere stays in the text.
        if (!line.m_Ending.empty() && !line.m_Text.empty() && line.m_Text.back() == '\r') {
            line.m_Text.pop_back();
            line.m_Ending = kNewLine;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

enum class LineKind { Blank, Comment, Section, Key };

// Classifies a line; name receives the section or key name, value the key's value (trimmed, unquoted).
LineKind ParseLine(const std::string &text, std::string &name, std::string &value) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return LineKind::Blank;
    if (trimmed[0] == ';')
        return LineKind::Comment;
    // A header missing its ']' takes the rest of the line as its name, and text after ']' is
    // ignored: "[ Game ] x" names Game.
    if (trimmed[0] == '[') {
        const size_t close = trimmed.find(']');
        name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return LineKind::Section;
    }
    // A line without '=' is a key with an empty value, so it can be found and replaced like any
    // other.
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos) {
        name = trimmed;
        value.clear();
        return LineKind::Key;
    }
    name = Trim(trimmed.substr(0, equals));
    value = Trim(trimmed.substr(equals + 1));
    // Quotes go only when the same kind closes the value: 'a' gives a, while "a' is kept whole.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return LineKind::Key;
}

// Where a section and a key stand in the file: the header line, the key line, and the line after which a new
// key of the section goes (its last line that is not blank). npos for what is missing.
struct ProfilePlace {
    size_t m_Section = std::string::npos;
    size_t m_Key = std::string::npos;
    size_t m_LastOfSection = std::string::npos;
    std::string m_Value;
};

// Only the first header matching the section is searched, up to the next header, and the first
// matching key wins; comments move m_LastOfSection but blank lines do not, so a new key goes
// before the section's trailing blanks.
ProfilePlace FindPlace(const std::vector<ProfileLine> &lines, const std::string &section, const std::string &key) {
    ProfilePlace place;
    std::string name, value;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineKind kind = ParseLine(lines[i].m_Text, name, value);
        if (place.m_Section == std::string::npos) {
            if (kind == LineKind::Section && EqualNoCase(name, section))
                place.m_Section = place.m_LastOfSection = i;
            continue;
        }
        if (kind == LineKind::Section)
            break;
        if (kind != LineKind::Blank)
            place.m_LastOfSection = i;
        if (kind == LineKind::Key && EqualNoCase(name, key)) {
            place.m_Key = i;
            place.m_Value = value;
            break;
        }
    }
    return place;
}

bool FindValue(const char *file, const char *section, const char *key, std::string &value) {
    if (!file || !section || !key)
        return false;
    std::vector<ProfileLine> lines;
    if (!ReadLines(file, lines))
        return false;
    // Both names are trimmed here as in the writer, so " Game " and "Game" name the same section.
    ProfilePlace place = FindPlace(lines, Trim(section), Trim(key));
    if (place.m_Key == std::string::npos)
        return false;
    value = std::move(place.m_Value);
    return true;
}

// Refuses names and values that would read back as another kind of line or split over two lines,
// such as a key starting with ';' or a section holding ']'.
bool IsWritableName(const std::string &section, const std::string &key, const char *value) {
    if (section.empty() || key.empty())
        return false;
    if (section.find_first_of("]\r\n") != std::string::npos || key.find_first_of("=\r\n") != std::string::npos)
        return false;
    if (key[0] == ';' || key[0] == '[')
        return false;
    return std::string(value).find_first_of("\r\n") == std::string::npos;
}

} // namespace

std::string PlatformReadProfileString(const char *file, const char *section, const char *key,
                                      const char *defaultValue) {
    std::string value;
    if (FindValue(file, section, key, value))
        return value;
    return defaultValue ? defaultValue : "";
}

int PlatformReadProfileInt(const char *file, const char *section, const char *key, int defaultValue) {
    std::string value;
    if (!FindValue(file, section, key, value) || value.empty())
        return defaultValue;
    // strtoll takes the leading digits ("12x" gives 12, "x" gives 0) and the value wraps through
    // 32 bits: "4294967295" becomes -1.
    return static_cast<int>(static_cast<uint32_t>(strtoll(value.c_str(), nullptr, 10)));
}

bool PlatformWriteProfileString(const char *file, const char *section, const char *key, const char *value) {
    if (!file || !section || !key || !value)
        return false;
    const std::string sectionName = Trim(section);
    const std::string keyName = Trim(key);
    if (!IsWritableName(sectionName, keyName, value))
        return false;
    if (IsFileReadOnly(file))
        return false;

    std::vector<ProfileLine> lines;
    // A file that cannot be read leaves lines empty, so the write creates the file with just this
    // section and key.
    ReadLines(file, lines);
    // The new line is written as key=value with no spaces or quotes.
    const ProfileLine keyLine{keyName + "=" + value, kNewLine};
    const ProfilePlace place = FindPlace(lines, sectionName, keyName);
    if (place.m_Key != std::string::npos) {
        lines[place.m_Key] = keyLine;
    } else {
        size_t after = place.m_LastOfSection;
        // A missing section is appended at the end, after giving the old last line an ending so
        // the header starts a line of its own.
        if (place.m_Section == std::string::npos) {
            after = lines.size();
            lines.push_back({"[" + sectionName + "]", kNewLine});
            if (after > 0 && lines[after - 1].m_Ending.empty())
                lines[after - 1].m_Ending = kNewLine;
        } else if (lines[after].m_Ending.empty()) {
            lines[after].m_Ending = kNewLine;
        }
        // Example: lines "[A]", "x=1", "" with a new key y give m_LastOfSection 1, so y is
        // inserted at index 2, before the blank.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1), keyLine);
    }

    std::string content;
    for (const ProfileLine &line : lines)
        content += line.m_Text + line.m_Ending;
    // A link stays a link: the edit goes to the file it names, and the temporary file beside that.
    const std::string target = ResolveSymbolicLinks(ResolvePathCase(file).c_str());
    std::string tempPath;
    FILE *stream = CreateTempFileBeside(target.c_str(), tempPath);
    if (!stream)
        return false;
    // The target is replaced only after the whole text was written and closed; on any failure the
    // temporary file is removed and the target is left as it was.
    const bool written = fwrite(content.data(), 1, content.size(), stream) == content.size();
    if (!FlushAndCloseFile(stream) || !written) {
        RemoveDiskFile(tempPath.c_str());
        return false;
    }
    return ReplaceFileWithTemp(tempPath.c_str(), target.c_str());
}
