// Nothing the game can make ends it for a missing file. With the game started over the build's rendered data, every
// registered class is made as the object editor makes it when a maker picks it (created, given its defaults, shown
// in the object editor and every property read), and every name the code looks up with a fatal report on failure
// is resolved in its list and loaded; neither may bring a report. A fatal report ends the game's process, so the
// sweep runs in a child process that records each step; when one ends it, the step is reported and the sweep
// goes on in a new child from the next step.
#include "engine/app/Audio.h"
#include "engine/app/SoundFileList.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ArrayProperties.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/Object.h"
#include "engine/object/Property.h"
#include "engine/object/VirtualArray.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinThemeList.h"
#include "game/app/Caromble.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/bricks/LevelList.h"
#include "game/hud/GeneralObjectArray.h"
#include "game/hud/Mascot.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/play/PowerUpBase.h"
#include "game/play/ProgressLink.h"
#include "game/progress/Achievement.h"
#include "game/progress/Quest.h"
#include "game/scenery/BackgroundDefinition.h"
#include "game/scenery/ParticleGeneratorInfoList.h"
#include "tests/data/InProcessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace in_process_game;

// ---- The names the code looks up fatally, read from its sources ----
//
// A fatal lookup is a call of a list's FindOrFatal. Its name is a text of the program (a string literal or a named
// constant), the parameter of a function that hands it on (such functions are found and followed to their own
// callers), or a name that comes from data or is made as the program runs; the last kind is named in the table
// below with what covers it. The list is the receiver of the call: one of the game's lists by its getter, or the
// list a function was called on or given.

struct SSource {
    std::string m_Path; // relative to the source folder
    std::string m_Text; // comments blanked, line breaks kept
};

// Comments become spaces; string and character literals stay as they are.
std::string BlankComments(const std::string& text) {
    std::string out = text;
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && text[j] != c && text[j] != '\n') {
                if (text[j] == '\\')
                    ++j;
                ++j;
            }
            i = j + 1;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n')
                out[i++] = ' ';
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            const size_t stop = close == std::string::npos ? n : close + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<SSource> ReadSources() {
    std::vector<SSource> sources;
    const fs::path root(CAROMBLE_SOURCE_DIR);
    for (const char* folder : {"engine", "game"})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            sources.push_back(SSource{fs::relative(entry.path(), root).generic_string(),
                                      BlankComments(ReadWholeFile(entry.path().string()))});
        }
    std::sort(sources.begin(), sources.end(), [](const SSource& a, const SSource& b) { return a.m_Path < b.m_Path; });
    return sources;
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The position after the bracket that closes the one at `open` ((), [], {} or <>), skipping literals; npos when
// it is not closed.
size_t SkipBalanced(const std::string& text, size_t open) {
    const char opening = text[open];
    const char closing = opening == '(' ? ')' : opening == '[' ? ']' : opening == '{' ? '}' : '>';
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (c == opening) {
            ++depth;
        } else if (c == closing && --depth == 0) {
            return i + 1;
        }
    }
    return std::string::npos;
}

// The arguments of the call whose "(" is at `open`, split at their own commas.
std::vector<std::string> SplitArguments(const std::string& text, size_t open, size_t* end = nullptr) {
    std::vector<std::string> arguments;
    const size_t close = SkipBalanced(text, open);
    if (end != nullptr)
        *end = close;
    if (close == std::string::npos)
        return arguments;
    size_t from = open + 1;
    for (size_t i = open + 1; i < close - 1; ++i) {
        const char c = text[i];
        if (c == '(' || c == '[' || c == '{') {
            i = SkipBalanced(text, i) - 1;
        } else if (c == '"' || c == '\'') {
            for (++i; i < close && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (c == ',') {
            arguments.push_back(Trim(text.substr(from, i - from)));
            from = i + 1;
        }
    }
    const std::string last = Trim(text.substr(from, close - 1 - from));
    if (!last.empty() || !arguments.empty())
        arguments.push_back(last);
    return arguments;
}

int LineOf(const std::string& text, size_t at) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// One function defined in the sources, with its string parameters.
struct SFunction {
    const SSource* m_Source = nullptr;
    std::string m_Class; // the class it is a member of, or empty
    std::string m_Name;
    std::vector<std::string> m_Parameters; // their names, in order
    size_t m_BodyBegin = 0;
    size_t m_BodyEnd = 0;
};

// The function whose body follows the header, or false when the header does not end in a parameter list.
bool ReadFunctionHeader(const std::string& header, SFunction& function) {
    size_t open = std::string::npos;
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == '=' && (i + 1 >= header.size() || header[i + 1] != '=') &&
            (i == 0 || std::string("=!<>+-*/").find(header[i - 1]) == std::string::npos) &&
            header.compare(i > 8 ? i - 8 : 0, 8, "operator") != 0)
            return false;
        if (header[i] == '<' && i > 0 && IsWordChar(header[i - 1]) && header.compare(0, 8, "template") != 0) {
            const size_t close = SkipBalanced(header, i);
            if (close != std::string::npos)
                i = close - 1;
            continue;
        }
        if (header[i] == '(') {
            open = i;
            break;
        }
    }
    if (open == std::string::npos)
        return false;
    size_t nameEnd = open;
    while (nameEnd > 0 && header[nameEnd - 1] == ' ')
        --nameEnd;
    size_t nameBegin = nameEnd;
    while (nameBegin > 0 &&
           (IsWordChar(header[nameBegin - 1]) || header[nameBegin - 1] == ':' || header[nameBegin - 1] == '~'))
        --nameBegin;
    const std::string qualified = header.substr(nameBegin, nameEnd - nameBegin);
    if (qualified.empty() || !IsWordChar(qualified.back()))
        return false;
    static const char* const kNotFunctions[] = {"if",      "for",           "while",        "switch",
                                                "catch",   "return",        "sizeof",       "decltype",
                                                "alignas", "__attribute__", "static_assert"};
    const size_t colons = qualified.rfind("::");
    function.m_Name = colons == std::string::npos ? qualified : qualified.substr(colons + 2);
    for (const char* word : kNotFunctions)
        if (function.m_Name == word)
            return false;
    if (colons != std::string::npos) {
        const std::string owner = qualified.substr(0, colons);
        const size_t previous = owner.rfind("::");
        function.m_Class = previous == std::string::npos ? owner : owner.substr(previous + 2);
    }
    for (const std::string& parameter : SplitArguments(header, open)) {
        std::string declaration = parameter.substr(0, parameter.find('='));
        declaration = Trim(declaration);
        size_t end = declaration.size();
        while (end > 0 && declaration[end - 1] == ']')
            end = declaration.rfind('[', end - 1);
        size_t begin = end;
        while (begin > 0 && IsWordChar(declaration[begin - 1]))
            --begin;
        function.m_Parameters.push_back(declaration.substr(begin, end - begin));
    }
    return true;
}

// Every function body of the source: at namespace and class level, headers that end in a parameter list (with
// qualifiers or a constructor's initialisers after it) open a body, other blocks are passed over.
void FindFunctions(const SSource& source, std::vector<SFunction>& functions) {
    const std::string& text = source.m_Text;
    struct SScope {
        std::string m_Class;
    };
    std::vector<SScope> scopes{SScope{}};
    size_t boundary = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\')
                    ++i;
            continue;
        }
        if (c == '#') {
            // A preprocessor line (with its continuations) is no part of a header.
            while (i < text.size() && text[i] != '\n')
                i += text[i] == '\\' ? 2 : 1;
            boundary = i;
            continue;
        }
        if (c == ';') {
            boundary = i + 1;
            continue;
        }
        if (c == '}') {
            if (scopes.size() > 1)
                scopes.pop_back();
            boundary = i + 1;
            continue;
        }
        if (c != '{')
            continue;
        std::string header = text.substr(boundary, i - boundary);
        for (char& h : header)
            if (h == '\n' || h == '\t' || h == '\r')
                h = ' ';
        header = Trim(header);
        // Access labels end at their colon.
        for (const char* label : {"public:", "private:", "protected:"}) {
            const size_t at = header.rfind(label);
            if (at != std::string::npos)
                header = Trim(header.substr(at + std::strlen(label)));
        }
        std::istringstream words(header);
        std::string first;
        words >> first;
        if (first == "template")
            first = Trim(header.substr(header.find('>') + 1)).substr(0, 6);
        const bool isClass = header.compare(0, 6, "class ") == 0 || header.compare(0, 7, "struct ") == 0 ||
                             (first.compare(0, 5, "class") == 0 || first.compare(0, 6, "struct") == 0);
        if (header.compare(0, 9, "namespace") == 0 || header.compare(0, 6, "extern") == 0) {
            scopes.push_back(SScope{scopes.back().m_Class});
            boundary = i + 1;
            continue;
        }
        if (isClass && header.find('(') == std::string::npos && header.find('=') == std::string::npos) {
            std::string name = header.substr(header.find(' ') + 1);
            if (name.compare(0, 9, "template ") == 0)
                name = name.substr(name.find('>') + 1);
            std::istringstream parts(name);
            std::string word;
            std::string last;
            while (parts >> word && word != ":" && word.find(':') == std::string::npos && word != "final")
                last = word;
            scopes.push_back(SScope{last});
            boundary = i + 1;
            continue;
        }
        const size_t close = SkipBalanced(text, i);
        SFunction function;
        function.m_Source = &source;
        if (header.compare(0, 4, "enum") != 0 && ReadFunctionHeader(header, function)) {
            if (function.m_Class.empty())
                function.m_Class = scopes.back().m_Class;
            function.m_BodyBegin = i;
            function.m_BodyEnd = close == std::string::npos ? text.size() : close;
            functions.push_back(function);
        }
        i = (close == std::string::npos ? text.size() : close) - 1;
        boundary = i + 1;
    }
}

// The named string constants of the sources ("kName = "..."" or "kName[] = "...""), and the tables of names
// ("kName[] = {"...", ...}"). A name given two different texts is left out.
void FindConstants(const std::vector<SSource>& sources, std::map<std::string, std::string>& constants,
                   std::map<std::string, std::vector<std::string>>& tables) {
    std::set<std::string> ambiguous;
    for (const SSource& source : sources) {
        const std::string& text = source.m_Text;
        for (size_t at = text.find(" k"); at != std::string::npos; at = text.find(" k", at + 1)) {
            size_t end = at + 1;
            while (end < text.size() && IsWordChar(text[end]))
                ++end;
            const std::string name = text.substr(at + 1, end - at - 1);
            if (name.size() < 2 || !std::isupper(static_cast<unsigned char>(name[1])))
                continue;
            size_t next = text.find_first_not_of(" \t", end);
            bool table = false;
            if (next != std::string::npos && text[next] == '[') {
                next = text.find(']', next);
                next = next == std::string::npos ? next : text.find_first_not_of(" \t", next + 1);
                table = true;
            }
            if (next == std::string::npos || text[next] != '=' || text.compare(next, 2, "==") == 0)
                continue;
            next = text.find_first_not_of(" \t\r\n", next + 1);
            if (next == std::string::npos)
                continue;
            if (text[next] == '"') {
                const size_t close = text.find('"', next + 1);
                const std::string value = text.substr(next + 1, close - next - 1);
                auto found = constants.find(name);
                if (found == constants.end() && ambiguous.count(name) == 0) {
                    constants[name] = value;
                } else if (found != constants.end() && found->second != value) {
                    constants.erase(found);
                    ambiguous.insert(name);
                }
            } else if (table && text[next] == '{') {
                std::vector<std::string> names;
                for (const std::string& item : SplitArguments(
                         std::string("(") + text.substr(next + 1, SkipBalanced(text, next) - next - 2) + ")", 0))
                    if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
                        names.push_back(item.substr(1, item.size() - 2));
                tables[name] = names;
            }
        }
    }
}

// Where a fatal lookup's list comes from.
struct SListSource {
    enum EKind { kUnknown, kGetter, kThis, kParameter } m_Kind = kUnknown;
    std::string m_Name; // kGetter: the getter of the list; kThis: the class whose object it is
    size_t m_Parameter = 0;
};

// A function that hands one of its parameters on to a fatal lookup.
struct SForwarder {
    const SFunction* m_Function;
    size_t m_Parameter;
    SListSource m_List;
};

// A fatal lookup of a name of the program's own.
struct SLookup {
    std::string m_List; // the list's getter, or the class of a list that looks the name up in itself
    std::string m_Name;
    std::string m_Where;
};

// The fatal lookups whose names come from data or are made as the program runs, and the functions that hand a
// name on only after asking the list whether it has it, by file and function, with what covers them.
struct SCoveredElsewhere {
    const char* m_File;
    const char* m_Function;
    const char* m_Why;
};
const SCoveredElsewhere kCoveredElsewhere[] = {
    {"engine/object/ListProperty.cpp", "FindDefaultIndexOrFatal",
     "the default item of a list property: the sweep makes every class with its defaults"},
    {"game/hud/GeneralObjectArray.cpp", "Get", "the names the general-object references are made with (below)"},
    {"game/play/PlayfieldBackgrounds.cpp", "Load", "the tables of names the preload tables are made with (below)"},
    {"game/menus/EndLevelCompetitiveWindow.cpp", "GetBigShipSequence", "the big picture of a ship the data names"},
    {"game/menus/MouseMeleeMenu.cpp", "CMouseMeleeMenu", "the game types named by the buttons of a page of the data"},
    {"game/online/RatingData.cpp", "GetRatingImage", "the picture of a rating grade"},
    {"game/play/ship/PlayerShipStyleSheet.cpp", "FindShipSequenceOrFatal", "the picture of a ship the data names"},
    {"game/progress/Stats.cpp", "SelectDefaultRoundSet", "the round set the product information names"},
    {"game/app/Caromble.cpp", "AddOldName", "an old item name is mapped only when the list has the current one"},
};

const SCoveredElsewhere* FindCoveredElsewhere(const SFunction& function) {
    for (const SCoveredElsewhere& entry : kCoveredElsewhere)
        if (function.m_Source->m_Path == entry.m_File && function.m_Name == entry.m_Function)
            return &entry;
    return nullptr;
}

std::string StripWrappers(std::string argument) {
    for (bool changed = true; changed;) {
        changed = false;
        for (const char* wrapper : {"CJString(", "std::string("})
            if (!argument.empty() && argument.compare(0, std::strlen(wrapper), wrapper) == 0 &&
                argument.back() == ')') {
                argument = Trim(argument.substr(std::strlen(wrapper), argument.size() - std::strlen(wrapper) - 1));
                changed = true;
            }
        for (const char* tail : {".GetText()", ".c_str()"})
            if (argument.size() > std::strlen(tail) &&
                argument.compare(argument.size() - std::strlen(tail), std::strlen(tail), tail) == 0) {
                argument = Trim(argument.substr(0, argument.size() - std::strlen(tail)));
                changed = true;
            }
    }
    return argument;
}

bool IsIdentifier(const std::string& text) {
    return !text.empty() && !std::isdigit(static_cast<unsigned char>(text[0])) &&
           std::all_of(text.begin(), text.end(), IsWordChar);
}

int ParameterIndex(const SFunction& function, const std::string& name) {
    for (size_t i = 0; i < function.m_Parameters.size(); ++i)
        if (function.m_Parameters[i] == name)
            return static_cast<int>(i);
    return -1;
}

// The expression a member call at `dot` ("." or "->" before the function's name) is made on.
std::string ReceiverBefore(const std::string& text, size_t dot) {
    size_t end = dot;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    size_t begin = end;
    if (begin > 0 && text[begin - 1] == ')') {
        int depth = 0;
        for (size_t i = begin; i-- > 0;) {
            if (text[i] == ')')
                ++depth;
            else if (text[i] == '(' && --depth == 0) {
                begin = i;
                break;
            }
        }
    }
    while (begin > 0 && (IsWordChar(text[begin - 1]) || text[begin - 1] == ':'))
        --begin;
    return text.substr(begin, end - begin);
}

// The list a receiver expression of the function stands for, at a position of its body.
SListSource ListOfReceiver(const SFunction& function, const std::string& receiver, size_t at) {
    SListSource list;
    const std::string& text = function.m_Source->m_Text;
    if (receiver.empty() || receiver == "this" || receiver == "*this") {
        list.m_Kind = SListSource::kThis;
        list.m_Name = function.m_Class;
        return list;
    }
    const auto getterOf = [](const std::string& call) {
        if (call.size() < 3 || call.compare(call.size() - 2, 2, "()") != 0)
            return std::string();
        std::string name = call.substr(0, call.size() - 2);
        const size_t colons = name.rfind("::");
        if (colons != std::string::npos)
            name = name.substr(colons + 2);
        return IsIdentifier(name) ? name : std::string();
    };
    if (const std::string getter = getterOf(receiver); !getter.empty()) {
        list.m_Kind = SListSource::kGetter;
        list.m_Name = getter;
        return list;
    }
    if (!IsIdentifier(receiver))
        return list;
    const int parameter = ParameterIndex(function, receiver);
    if (parameter >= 0) {
        list.m_Kind = SListSource::kParameter;
        list.m_Parameter = static_cast<size_t>(parameter);
        return list;
    }
    // A local set from a getter: "list = GetX()", "list = &GetX()" or "list(GetX())".
    for (size_t found = text.rfind(receiver, at); found != std::string::npos && found > function.m_BodyBegin;
         found = text.rfind(receiver, found - 1)) {
        if (IsWordChar(text[found - 1]) || IsWordChar(text[found + receiver.size()]))
            continue;
        size_t next = text.find_first_not_of(" ", found + receiver.size());
        if (next == std::string::npos || (text[next] != '=' && text[next] != '(') || text.compare(next, 2, "==") == 0)
            continue;
        next = text.find_first_not_of(" &(", next + 1);
        size_t end = next;
        while (end < text.size() && (IsWordChar(text[end]) || text[end] == ':'))
            ++end;
        if (text.compare(end, 2, "()") == 0) {
            const std::string getter = getterOf(text.substr(next, end + 2 - next));
            if (!getter.empty()) {
                list.m_Kind = SListSource::kGetter;
                list.m_Name = getter;
            }
        }
        break;
    }
    return list;
}

struct SLookupScan {
    std::vector<SLookup> m_Lookups;
    std::vector<std::string> m_Unaccounted; // fatal lookups the scan cannot follow and the table does not name
    std::set<std::string> m_Used;           // the entries of kCoveredElsewhere that were needed
};

// Every call of the function in the sources: the calling function, the position of the name and where the call
// is made on (the text before a "." or "->", empty for a plain call).
struct SCall {
    const SFunction* m_Caller;
    size_t m_At;
    size_t m_Open;
    std::string m_Receiver;
};

std::vector<SCall> FindCalls(const std::vector<SFunction>& functions, const std::string& name, const std::string& owner,
                             bool uniqueName, const std::map<std::string, std::set<std::string>>* classesOfName,
                             bool anyReceiver = false) {
    std::vector<SCall> calls;
    for (const SFunction& caller : functions) {
        const std::string& text = caller.m_Source->m_Text;
        for (size_t at = text.find(name, caller.m_BodyBegin); at != std::string::npos && at < caller.m_BodyEnd;
             at = text.find(name, at + 1)) {
            if (IsWordChar(text[at - 1]) || IsWordChar(text[at + name.size()]))
                continue;
            size_t open = text.find_first_not_of(" ", at + name.size());
            if (open != std::string::npos && text[open] == '<') {
                open = SkipBalanced(text, open);
                open = open == std::string::npos ? open : text.find_first_not_of(" ", open);
            }
            if (open == std::string::npos || text[open] != '(')
                continue;
            size_t before = at;
            while (before > 0 && text[before - 1] == ' ')
                --before;
            SCall call{&caller, at, open, ""};
            if (before >= 2 && text.compare(before - 2, 2, "::") == 0) {
                size_t qualifier = before - 2;
                while (qualifier > 0 && IsWordChar(text[qualifier - 1]))
                    --qualifier;
                if (text.substr(qualifier, before - 2 - qualifier) != owner)
                    continue;
            } else if (before >= 1 && (text[before - 1] == '.' || text.compare(before - 2, 2, "->") == 0)) {
                if (!anyReceiver && (owner.empty() || !uniqueName))
                    continue;
                call.m_Receiver = ReceiverBefore(text, text[before - 1] == '.' ? before - 1 : before - 2);
            } else if (!anyReceiver && !owner.empty() && caller.m_Class != owner) {
                // A plain call from another class reaches an inherited member, unless that class has its own
                // or a free function of the name is there.
                const auto defined = classesOfName->find(name);
                if (caller.m_Class.empty() ||
                    (defined != classesOfName->end() &&
                     (defined->second.count(caller.m_Class) != 0 || defined->second.count("") != 0)))
                    continue;
            }
            calls.push_back(call);
        }
    }
    return calls;
}

SLookupScan ScanFatalLookups() {
    SLookupScan scan;
    static const std::vector<SSource> sources = ReadSources();
    std::vector<SFunction> functions;
    for (const SSource& source : sources)
        FindFunctions(source, functions);
    std::map<std::string, std::string> constants;
    std::map<std::string, std::vector<std::string>> tables;
    FindConstants(sources, constants, tables);
    // The classes that define a member function of each name (a call "x.Name(" can reach only those).
    std::map<std::string, std::set<std::string>> classesOfName;
    for (const SFunction& function : functions)
        classesOfName[function.m_Name].insert(function.m_Class);

    const auto where = [](const SFunction& function, size_t at) {
        return function.m_Source->m_Path + ":" + std::to_string(LineOf(function.m_Source->m_Text, at));
    };
    // A name of the program's own: a literal or a named constant.
    const auto fixedName = [&constants](const std::string& argument, std::string& name) {
        if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"' &&
            argument.find('"', 1) == argument.size() - 1) {
            name = argument.substr(1, argument.size() - 2);
            return true;
        }
        auto found = constants.find(argument);
        if (found == constants.end())
            return false;
        name = found->second;
        return true;
    };
    const auto addLookup = [&scan](const SListSource& list, const std::string& name, const std::string& at) {
        if ((list.m_Kind == SListSource::kGetter || list.m_Kind == SListSource::kThis) && !list.m_Name.empty())
            scan.m_Lookups.push_back(SLookup{list.m_Name, name, at});
        else
            scan.m_Unaccounted.push_back(at + ": \"" + name + "\" is looked up in a list the scan cannot tell");
    };

    std::vector<SForwarder> forwarders;
    const auto addForwarder = [&forwarders](const SForwarder& forwarder) {
        for (const SForwarder& known : forwarders)
            if (known.m_Function == forwarder.m_Function && known.m_Parameter == forwarder.m_Parameter)
                return;
        forwarders.push_back(forwarder);
    };
    for (const SCall& call : FindCalls(functions, "FindOrFatal", "", false, &classesOfName, true)) {
        const SFunction& function = *call.m_Caller;
        const std::string& text = function.m_Source->m_Text;
        const std::string& receiver = call.m_Receiver;
        const std::vector<std::string> arguments = SplitArguments(text, call.m_Open);
        const std::string argument = arguments.empty() ? "" : StripWrappers(arguments[0]);
        const SListSource list = ListOfReceiver(function, receiver, call.m_At);
        std::string name;
        const int parameter = IsIdentifier(argument) ? ParameterIndex(function, argument) : -1;
        if (fixedName(argument, name)) {
            addLookup(list, name, where(function, call.m_At));
        } else if (parameter >= 0) {
            addForwarder(SForwarder{&function, static_cast<size_t>(parameter), list});
        } else {
            const SCoveredElsewhere* covered = FindCoveredElsewhere(function);
            if (covered != nullptr)
                scan.m_Used.insert(std::string(covered->m_File) + " " + covered->m_Function);
            else
                scan.m_Unaccounted.push_back(where(function, call.m_At) + ": FindOrFatal(" + argument + ") in " +
                                             function.m_Name + " is neither followed nor named in kCoveredElsewhere");
        }
    }
    // The callers of each forwarder, and theirs in turn.
    for (size_t f = 0; f < forwarders.size(); ++f) {
        const SForwarder forwarder = forwarders[f];
        const SFunction& target = *forwarder.m_Function;
        if (const SCoveredElsewhere* covered = FindCoveredElsewhere(target)) {
            scan.m_Used.insert(std::string(covered->m_File) + " " + covered->m_Function);
            continue;
        }
        std::set<std::string> owners = classesOfName[target.m_Name];
        owners.erase("");
        const bool unique = owners.size() == 1;
        for (const SCall& call : FindCalls(functions, target.m_Name, target.m_Class, unique, &classesOfName)) {
            const SFunction& caller = *call.m_Caller;
            if (&caller == &target)
                continue;
            const std::vector<std::string> arguments = SplitArguments(caller.m_Source->m_Text, call.m_Open);
            if (forwarder.m_Parameter >= arguments.size())
                continue;
            SListSource list = forwarder.m_List;
            if (list.m_Kind == SListSource::kThis)
                list = ListOfReceiver(caller, call.m_Receiver, call.m_At);
            else if (list.m_Kind == SListSource::kParameter)
                list = list.m_Parameter < arguments.size()
                           ? ListOfReceiver(caller, StripWrappers(arguments[list.m_Parameter]), call.m_At)
                           : SListSource{};
            const std::string argument = StripWrappers(arguments[forwarder.m_Parameter]);
            std::string name;
            const int parameter = IsIdentifier(argument) ? ParameterIndex(caller, argument) : -1;
            if (fixedName(argument, name))
                addLookup(list, name, where(caller, call.m_At));
            else if (parameter >= 0)
                addForwarder(SForwarder{&caller, static_cast<size_t>(parameter), list});
        }
    }
    // The references to general objects and the preload tables keep their names for a later lookup.
    for (const SSource& source : sources) {
        const std::string& text = source.m_Text;
        const std::string reference = "CGeneralObjectReference ";
        for (size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at + 1)) {
            size_t open = text.find_first_of("(;{", at);
            if (open == std::string::npos || text[open] != '(')
                continue;
            const std::vector<std::string> arguments = SplitArguments(text, open);
            std::string name;
            if (arguments.size() == 1 && fixedName(arguments[0], name))
                scan.m_Lookups.push_back(
                    SLookup{"GetGeneralObjectArray", name, source.m_Path + ":" + std::to_string(LineOf(text, at))});
        }
        const std::string preload = "CPreloadTable ";
        for (size_t at = text.find(preload); at != std::string::npos; at = text.find(preload, at + 1)) {
            std::istringstream words(text.substr(at + preload.size(), 200));
            std::string variable;
            words >> variable;
            const size_t open = variable.find('(');
            if (open == std::string::npos)
                continue;
            const std::string table = variable.substr(open + 1, variable.find(')') - open - 1);
            variable = variable.substr(0, open);
            const size_t load = text.find(variable + ".Load(");
            const auto found = tables.find(table);
            if (load == std::string::npos || found == tables.end()) {
                scan.m_Unaccounted.push_back(source.m_Path + ": the preload table " + variable + " is not followed");
                continue;
            }
            const std::vector<std::string> arguments = SplitArguments(text, load + variable.size() + 5);
            std::string getter = arguments.empty() ? "" : arguments[0];
            if (getter.size() > 2 && getter.compare(getter.size() - 2, 2, "()") == 0)
                getter = getter.substr(0, getter.size() - 2);
            for (const std::string& name : found->second)
                scan.m_Lookups.push_back(
                    SLookup{getter, name, source.m_Path + ":" + std::to_string(LineOf(text, load))});
        }
    }
    return scan;
}

// The game's lists by the getters the code reaches them through.
CVirtualArray* ListOf(const std::string& getter) {
    using Getter = CVirtualArray* (*)();
    static const std::map<std::string, Getter> kLists = {
        {"GetAchievementArray", [] { return static_cast<CVirtualArray*>(&GetAchievementArray()); }},
        {"GetAudioArray", [] { return static_cast<CVirtualArray*>(&GetAudioArray()); }},
        {"GetBackgroundDefinitionList", [] { return static_cast<CVirtualArray*>(&GetBackgroundDefinitionList()); }},
        {"GetBrickStyleSheetArray", [] { return static_cast<CVirtualArray*>(&GetBrickStyleSheetArray()); }},
        {"GetFontList", [] { return static_cast<CVirtualArray*>(&GetFontList()); }},
        {"GetFrameList", [] { return static_cast<CVirtualArray*>(&GetFrameList()); }},
        {"GetFrameOverlayOptionsList", [] { return static_cast<CVirtualArray*>(&GetFrameOverlayOptionsList()); }},
        {"GetGeneralObjectArray", [] { return static_cast<CVirtualArray*>(&GetGeneralObjectArray()); }},
        {"GetMascotAnimationArray", [] { return static_cast<CVirtualArray*>(&GetMascotAnimationArray()); }},
        {"GetMusicList", [] { return static_cast<CVirtualArray*>(&GetMusicList()); }},
        {"GetParticleGeneratorInfoList", [] { return static_cast<CVirtualArray*>(&GetParticleGeneratorInfoList()); }},
        {"GetPowerUpTypeArray", [] { return static_cast<CVirtualArray*>(&GetPowerUpTypeArray()); }},
        {"GetQuestArray", [] { return static_cast<CVirtualArray*>(&GetQuestArray()); }},
        {"GetSequenceList", [] { return static_cast<CVirtualArray*>(&GetSequenceList()); }},
        {"GetSkinThemeList", [] { return static_cast<CVirtualArray*>(&GetSkinThemeList()); }},
        {"GetTutorialList", [] { return GetProgressLink().GetTutorialList(); }},
        {"RoundList", [] { return static_cast<CVirtualArray*>(&GetRoundList()); }},
    };
    const auto found = kLists.find(getter);
    return found != kLists.end() ? found->second() : nullptr;
}

// What one step of the sweep does: make a class, or look a name up.
struct SStep {
    std::string m_Name;
    CClassInfo* m_Class = nullptr;
    SLookup m_Lookup;
};

std::vector<SStep> SweepSteps(const SLookupScan& scan) {
    std::vector<SStep> steps;
    CClassInfoList* classes = GetClassInfoList();
    for (int i = 0; i < classes->GetCount(); ++i) {
        CClassInfo* info = classes->GetAt(i);
        if (info != nullptr && !info->IsAbstract())
            steps.push_back(SStep{std::string("making ") + info->GetName(), info, SLookup{}});
    }
    for (const SLookup& lookup : scan.m_Lookups)
        steps.push_back(SStep{"looking up \"" + lookup.m_Name + "\" in " + lookup.m_List + " (" + lookup.m_Where + ")",
                              nullptr, lookup});
    return steps;
}

// The sweep's record, one line a step: "begin N" with what the step does, then "end N" with the reports it
// brought; "ended N" when a report ended the game, "done" at the end.
const char kSweepFile[] = "sweep.txt";

void WriteLine(const std::string& line) {
    AppendToFile(kSweepFile, line + "\n");
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The step under way and the reports it has brought so far, for the exit that a fatal report makes.
int g_Step = -1;
CQuietErrorReports* g_Reports = nullptr;

void RecordTheEnd() {
    WriteLine("ended " + std::to_string(g_Step) + " " + OneLine(g_Reports != nullptr ? g_Reports->GetText() : ""));
    std::_Exit(0);
}

void Steps(CCaromble* game, int count) {
    for (int i = 0; i < count; ++i)
        game->Update(1.0f / 60.0f);
}

// As the object editor makes an object of a class a maker picks: created and given its defaults, then shown in the
// object editor, which reads every property; each array grows by the element the editor's "Add" makes.
void MakeAsTheObjectEditorDoes(CCaromble* game, CClassInfo* info) {
    CObject* object = info->CreateObject(nullptr, -1);
    if (object == nullptr)
        return;
    object->SetDefaults();
    CObjectEditor* editor = OpenObjectEditor(game->GetScreenWindow(), object, nullptr, false);
    Steps(game, 1);
    for (size_t p = 0; p < info->GetPropertyCount(); ++p) {
        CProperty* property = info->GetProperty(p);
        auto* array = dynamic_cast<CArrayPropertyBase*>(property);
        if (array != nullptr && array->HasEditorControls())
            array->SetCount(object, array->GetCount(object) + 1);
        CJString text;
        property->FormatValue(object, text);
        property->IsDefault(object);
    }
    if (editor != nullptr && GetCurrentObjectEditor() == editor) {
        RebuildCurrentObjectEditor();
        Steps(game, 1);
        CloseCurrentObjectEditor();
    }
    Steps(game, 1);
    delete object;
}

// As the code looks the name up, without the fatal report: found, and loaded when the list holds object files.
std::string LookUp(const SLookup& lookup) {
    CVirtualArray* list = ListOf(lookup.m_List);
    if (list == nullptr)
        return "the list of " + lookup.m_List + " is not in the test's table of lists";
    const int index = list->Find(lookup.m_Name.c_str());
    if (index < 0)
        return "\"" + lookup.m_Name + "\" is missing from the list \"" + list->GetListName().GetText() + "\"";
    if (auto* objects = dynamic_cast<CObjectFileArray*>(list))
        if (objects->GetObject(index) == nullptr)
            return "\"" + lookup.m_Name + "\" of the list \"" + list->GetListName().GetText() + "\" does not load";
    return "";
}

void Sweep(const std::string& folder, int from) {
    CCaromble* game = StartGame(folder);
    if (GetCurrentMainMenu() != nullptr)
        GetCurrentMainMenu()->Close();
    Steps(game, 1);
    const std::vector<SStep> steps = SweepSteps(ScanFatalLookups());
    std::atexit(RecordTheEnd);
    for (int i = from; i < static_cast<int>(steps.size()); ++i) {
        const SStep& step = steps[static_cast<size_t>(i)];
        WriteLine("begin " + std::to_string(i) + " " + step.m_Name);
        std::string fault;
        CQuietErrorReports reports;
        g_Step = i;
        g_Reports = &reports;
        if (step.m_Class != nullptr)
            MakeAsTheObjectEditorDoes(game, step.m_Class);
        else
            fault = LookUp(step.m_Lookup);
        g_Reports = nullptr;
        if (!reports.GetText().empty())
            fault += (fault.empty() ? "" : "; ") + reports.GetText();
        WriteLine("end " + std::to_string(i) + " " + OneLine(fault));
    }
    WriteLine("done");
    std::_Exit(0);
}

struct SRunRecord {
    int m_Next = -1; // the step the next run starts from; -1 when the sweep got through
    std::vector<std::string> m_Faults;
};

SRunRecord ReadRun(const std::string& path) {
    SRunRecord record;
    std::istringstream lines(ReadWholeFile(path));
    std::string line, begun;
    int open = -1;
    bool done = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        int step = -1;
        words >> word >> step;
        std::string rest;
        std::getline(words, rest);
        if (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
        if (word == "begin") {
            open = step;
            begun = rest;
        } else if (word == "end") {
            if (!rest.empty())
                record.m_Faults.push_back(begun + ": " + rest);
            open = -1;
        } else if (word == "ended") {
            record.m_Faults.push_back(begun + " ends the game: " + rest);
        } else if (word == "done") {
            done = true;
        }
    }
    if (!done) {
        if (open < 0)
            record.m_Faults.push_back("the sweep stopped before its first step");
        else if (lines.str().find("ended " + std::to_string(open)) == std::string::npos)
            record.m_Faults.push_back(begun + " brings the game down");
        record.m_Next = open < 0 ? -1 : open + 1;
    }
    return record;
}

} // namespace

TEST(FatalLookups, EveryClassAsTheObjectEditorMakesItAndEveryNameTheCodeLooksUpFatallyIsThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SLookupScan scan = ScanFatalLookups();
    std::vector<std::string> faults = scan.m_Unaccounted;
    for (const SCoveredElsewhere& entry : kCoveredElsewhere)
        if (scan.m_Used.count(std::string(entry.m_File) + " " + entry.m_Function) == 0)
            faults.push_back(std::string("kCoveredElsewhere names ") + entry.m_File + " " + entry.m_Function +
                             ", where no such lookup is left");
    // The scan follows every form of lookup: a literal, a named constant, a function that hands its parameter on
    // (and the callers of one that hands on what it was given), the list a function is called on, a preload
    // table and a general-object reference; over sequences, animations, sounds, music, fonts and general objects.
    const std::pair<const char*, const char*> kExpected[] = {{"GetSequenceList", "Brick Layer/Left Gears"},
                                                             {"GetQuestArray", "Caromble Zenthari"},
                                                             {"GetMascotAnimationArray", "Lost Ball"},
                                                             {"GetAchievementArray", "Ring Trophy"},
                                                             {"GetSkinThemeList", "Caromble"},
                                                             {"GetMusicList", "!None.ogg"},
                                                             {"GetAudioArray", "Bounce.wav"},
                                                             {"GetFontList", "Med Gold"},
                                                             {"GetGeneralObjectArray", "Mascot Options"},
                                                             {"GetPowerUpTypeArray", "Freeze"},
                                                             {"GetFrameOverlayOptionsList", "Trophy Room"},
                                                             {"RoundList", "Template"}};
    for (const auto& [list, name] : kExpected)
        EXPECT_TRUE(std::any_of(scan.m_Lookups.begin(), scan.m_Lookups.end(),
                                [list = list, name = name](const SLookup& lookup) {
                                    return lookup.m_List == list && lookup.m_Name == name;
                                }))
            << name << " in " << list;
    const size_t steps = SweepSteps(scan).size();
    const std::string folder = ChildGameFolder("CAROMBLE_FATAL_LOOKUPS_FOLDER", "caromble-fatal-lookups");
    ASSERT_FALSE(folder.empty());
    int from = 0;
    // Each run goes on after the step that ended the one before; a run's game keeps a folder of its own.
    for (int run = 0; run < 64 && from >= 0; ++run) {
        const std::string runFolder = folder + "/run-" + std::to_string(run);
        std::error_code error;
        fs::create_directories(runFolder, error);
        EXPECT_EXIT(Sweep(runFolder, from), ::testing::ExitedWithCode(0), "") << "from step " << from;
        SRunRecord record = ReadRun(runFolder + "/" + kSweepFile);
        // Every text the object editor shows is in data/Local.txt.
        if (const std::string appended = TextsTheGameAppended(runFolder); !appended.empty())
            faults.push_back("data/Local.txt lacks texts the object editor showed:\n" + appended);
        faults.insert(faults.end(), record.m_Faults.begin(), record.m_Faults.end());
        from = record.m_Next;
    }
    unsetenv("CAROMBLE_FATAL_LOOKUPS_FOLDER");
    std::error_code error;
    fs::remove_all(folder, error);
    std::string list;
    for (const std::string& fault : faults)
        list += "  " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << steps << " steps:\n" << list;
}
