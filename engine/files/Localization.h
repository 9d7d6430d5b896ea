// Localisation: every user-visible text of the program is a CLocalizedString registered when the library loads
// and translated at start-up from the table file "Local.txt"; texts the table lacks are appended to that file so
// that it grows into a complete list for translators.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"

#include <cstddef>

// A program text: holds its current (translated) text and remembers the English literal it was made from.
class CLocalizedString : public CJString {
public:
    explicit CLocalizedString(const char *english, const char *comment = nullptr, bool noPseudoTranslation = false);
    ~CLocalizedString();
    CLocalizedString(const CLocalizedString &) = delete;
    CLocalizedString &operator=(const CLocalizedString &) = delete;

    const char *GetEnglish() const { return m_English; }

private:
    const char *m_English;
};

// One registered string waiting to be translated, with its translator comment and pseudo-translation switch.
struct CStringAnnotationPair {
    CLocalizedString *m_String;
    const char *m_Comment;
    bool m_NoPseudoTranslation;
};

// The pending strings in registration order, created on first use and kept for the life of the process.
CList<CStringAnnotationPair> &GetPendingLocalizedStrings();

// Called with every translated string (the game replaces "(TM)" this way).
using LocalizationPostProcessFunction = void (*)(CJString &text);

// The table of (key, translation) pairs read from "Local.txt", sorted by key with case-sensitive comparison.
// A key is the English text, or the English text + "[END]" + " (comment)" when it has a translator comment.
class CLocalizationTable {
public:
    CLocalizationTable() = default;
    CLocalizationTable(const CLocalizationTable &) = delete;
    CLocalizationTable &operator=(const CLocalizationTable &) = delete;

    // Reads the table (by plain path, else in the data folder) and translates every pending string. An error in
    // the file is shown and, after the whole file has been read, ends the process with code -1. False when the
    // file is missing (the texts then stay English) or an error was reported.
    bool Load(const char *fileName, bool pseudoTranslation);
    // Translates the text in place; a text the table lacks is added to it and appended to the file.
    void Localize(CJString &text, const char *comment, bool noPseudoTranslation);
    // Reports every placeholder of the English text that the translation lacks (line -1: not from the file).
    void CheckTokens(int line, const CJString &english, const CJString &translation);
    void SetPostProcessFunction(LocalizationPostProcessFunction function) { m_PostProcess = function; }
    // Whether texts the table lacks are appended to its file (they are always added in memory). Only a developer's
    // copy grows its table into the list for translators; a player's copy keeps it as shipped, so that nothing
    // players and level makers load is ever added to it. Deciding writes the entries held until then (in the
    // order they were met) or drops them.
    void SetAppendToFile(bool append);
    // Holds the entries of texts the table lacks back until SetAppendToFile decides: the program loads its table
    // before it knows whether it is a developer's copy.
    void HoldAppends();

    bool HasTable() const { return m_HasTable; }
    bool HasError() const { return m_Error; }
    const CJString &GetFileName() const { return m_FileName; }
    size_t GetCount() const { return m_Pairs.GetCount(); }
    // Null when the key is not in the table.
    const CJString *FindTranslation(const CJString &key) const;

    static CJString MakeKey(const CJString &english, const char *comment);

private:
    struct CPair {
        CJString m_Key;
        CJString m_Translation;
    };

    void Clear();
    void ParseFile(class CFile &file);
    void ReportError(int line, const CJString &message, const CJString *english);
    // The index where the key is or would be inserted; found tells which.
    size_t LowerBound(const CJString &key, bool *found) const;
    void AppendEntry(const CJString &text, const char *comment);
    // Appends entries, one after another as the file takes them, to the table's file on disk.
    void WriteEntries(const CJString &entries);

    CJString m_FileName;
    bool m_InDataFolder = false;
    bool m_HasTable = false;
    bool m_Unicode = false; // entries are appended in the file's own encoding
    enum class EAppend { kWrite, kHold, kDrop };
    EAppend m_Append = EAppend::kWrite;
    CJString m_HeldEntries; // entries met while appends are held, as the file would take them
    CList<CPair> m_Pairs;
    bool m_Error = false;
    LocalizationPostProcessFunction m_PostProcess = nullptr;
};

CLocalizationTable &GetLocalizationTable();

// Translates in place, then checks the placeholders of the text as it was against the result.
void LocalizeString(CJString &text, const char *comment = nullptr, bool noPseudoTranslation = false);
// Rewrites a text to show that it passed through the table (each character gets a marker of code 1).
void PseudoTranslate(CJString &text);

bool IsSimulatingTranslation();
bool IsLocalizationTableLoaded();
// The text property editors switch the placeholder check off while they store an edited text.
void SetLocalizationTokenCheck(bool on);
bool IsLocalizationTokenCheckOn();
