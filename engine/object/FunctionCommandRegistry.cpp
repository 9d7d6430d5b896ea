// Registration and matching of typed codes and their commands.
#include "engine/object/FunctionCommandRegistry.h"

#include "engine/object/Command.h"

namespace {

// The keyboard's hook adder; null until SetTypedCharHookInstaller is called.
TypedCharHookInstaller g_HookInstaller = nullptr;
// Set once the hook has been handed to the keyboard, so that it is never installed twice.
bool g_HookInstalled = false;
// Set by the first registration in the process-wide registry.
bool g_HookWanted = false;

// Installs only when an installer is known, the registry holds codes and no hook has been handed
// over yet. Whichever of SetTypedCharHookInstaller and the first Register comes last finds both
// conditions met and installs.
void InstallHookIfReady() {
    if (g_HookInstalled || !g_HookWanted || g_HookInstaller == nullptr)
        return;
    // Marked before the call, so a second call reached from within the installer returns at once.
    g_HookInstalled = true;
    g_HookInstaller(&CFunctionCommandRegistry::TypedCharHook, &GetFunctionCommandRegistry());
}

// The C library's toupper in the "C" locale: only a to z change; other codes (16-bit ones too) stay.
uint32_t UpperCase(uint32_t c) {
    // For example 'q' becomes 'Q', while 'Q', '5' and 0xE9 come back unchanged.
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

} // namespace

CFunctionCommandRegistry& GetFunctionCommandRegistry() {
    static CFunctionCommandRegistry registry;
    return registry;
}

void RegisterFunctionCommand(const char* codeText, void (*function)()) {
    GetFunctionCommandRegistry().RegisterFunctionCommand(codeText, function);
}

void SetTypedCharHookInstaller(TypedCharHookInstaller installer) {
    g_HookInstaller = installer;
    InstallHookIfReady();
}

void AddStandardTypedCodeSubstitutions(CFunctionCommandRegistry& registry) {
    registry.AddSubstitution("[ENTER]", 13);
    registry.AddSubstitution("[ESC]", 27);
    registry.AddSubstitution("[UP]", 6);
    registry.AddSubstitution("[DOWN]", 10);
    registry.AddSubstitution("[LEFT]", 11);
    registry.AddSubstitution("[RIGHT]", 12);
}

// Each entry owns its command, so both are deleted while walking from the newest entry to the
// oldest. The pending matches point into those entries and are emptied as well.
CFunctionCommandRegistry::~CFunctionCommandRegistry() {
    while (m_FirstEntry) {
        CTypedCodeEntry* next = m_FirstEntry->m_Next;
        delete m_FirstEntry->m_Command;
        delete m_FirstEntry;
        m_FirstEntry = next;
    }
    m_PendingMatches.RemoveAll();
}

void CFunctionCommandRegistry::AddSubstitution(const char* token, uint32_t character) {
    CJString replacement;
    // A one-character text; AppendRepeated widens it for a character above 255.
    replacement.AppendRepeated(character, 1);
    m_Substitutions.Add(CCodeSubstitution{CJString(token), replacement});
}

void CFunctionCommandRegistry::Register(CJString codeText, CCommand* command) {
    // Every occurrence of each token is replaced, in the order the substitutions were added. For
    // example "[UP][UP]A" becomes the three characters 6, 6 and 'A'.
    for (const CCodeSubstitution& substitution : m_Substitutions)
        codeText.ReplaceAll(substitution.m_Token, substitution.m_Replacement);
    m_FirstEntry = new CTypedCodeEntry{codeText, command, m_FirstEntry};
    // Only the process-wide registry asks for the keyboard hook; any other instance receives
    // characters only through direct calls to OnTypedChar.
    if (this == &GetFunctionCommandRegistry()) {
        g_HookWanted = true;
        InstallHookIfReady();
    }
}

void CFunctionCommandRegistry::RegisterFunctionCommand(const char* codeText, void (*function)()) {
    Register(CJString(codeText), new CFunctionCommand(function));
}

bool CFunctionCommandRegistry::TypedCharHook(void* registry, uint32_t character) {
    static_cast<CFunctionCommandRegistry*>(registry)->OnTypedChar(character);
    // False, so the keyboard keeps passing the character on to the rest of the game.
    return false;
}

void CFunctionCommandRegistry::OnTypedChar(uint32_t character) {
    if (!m_Enabled)
        return;
    const uint32_t c = UpperCase(character);

    // The match started here is checked again in the loop below against this same character, so it
    // leaves this call at position 1. A one-character code runs on the character that starts it.
    for (CTypedCodeEntry* entry = m_FirstEntry; entry != nullptr; entry = entry->m_Next)
        if (UpperCase(entry->m_CodeText.GetAt(0)) == c)
            m_PendingMatches.Add(CTypedCodeMatch{entry, 0});

    // From the last to the first, so the matches just started are advanced first; a command that runs may
    // register or switch codes, but entries are never removed, so the matches stay valid.
    for (size_t i = m_PendingMatches.GetCount(); i > 0; --i) {
        const size_t index = i - 1;
        // A command run in this loop can shrink the list, for instance through a nested
        // OnTypedChar, so an index past its end is skipped.
        if (index >= m_PendingMatches.GetCount())
            continue;
        CTypedCodeMatch& match = m_PendingMatches[index];
        const CJString& code = match.m_Entry->m_CodeText;
        // A mismatch only drops this match; every typed character starts fresh matches as well.
        // For example, with the code "AAB" and the keys A, A, A, B, the match started at the
        // second A is the one that completes.
        if (UpperCase(code.GetAt(static_cast<int>(match.m_Position))) != c) {
            m_PendingMatches.RemoveAt(index);
            continue;
        }
        // For example, "AB" typed as 'a' then 'b' leaves position 1 after 'a'. After 'b' the
        // position reaches 2, which equals the length, so the match completes.
        if (++match.m_Position < static_cast<uint32_t>(code.GetLength()))
            continue;
        // The command is read before the removal, which may invalidate the reference to the match.
        CCommand* command = match.m_Entry->m_Command;
        m_PendingMatches.RemoveAt(index);
        if (command != nullptr)
            command->Execute();
    }
}
