// The process-wide registry of typed codes: short texts that run a command the moment their last character is
// typed on the keyboard, matched without regard to letter case against the stream of typed characters. Tokens
// such as "[UP]" in a code stand for keys that type no letter. The registry only looks at characters: the
// keyboard passes every character on to the rest of the game as well.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"

#include <cstdint>

class CCommand;

// A registered code, owning its command; entries are linked newest first.
struct CTypedCodeEntry {
    CJString m_CodeText;
    CCommand* m_Command;
    CTypedCodeEntry* m_Next;
};

// A partial match: the entry and how many of its characters have been typed (always fewer than its length).
struct CTypedCodeMatch {
    CTypedCodeEntry* m_Entry;
    uint32_t m_Position;
};

// A token in code texts ("[UP]") and the one-character text that stands for it.
struct CCodeSubstitution {
    CJString m_Token;
    CJString m_Replacement;
};

// How the keyboard takes a typed-character hook: the function is called with the user pointer and every typed
// character, and answers whether it took the character.
using TypedCharHookFunction = bool (*)(void* user, uint32_t character);
using TypedCharHookInstaller = void (*)(TypedCharHookFunction hook, void* user);

class CFunctionCommandRegistry {
public:
    CFunctionCommandRegistry() = default;
    ~CFunctionCommandRegistry();
    CFunctionCommandRegistry(const CFunctionCommandRegistry&) = delete;
    CFunctionCommandRegistry& operator=(const CFunctionCommandRegistry&) = delete;

    // Affects only codes registered afterwards.
    void AddSubstitution(const char* token, uint32_t character);
    // Applies the substitutions to the code text and puts a new entry, owning the command, at the head. The
    // first registration hands the registry's hook to the keyboard.
    void Register(CJString codeText, CCommand* command);
    // Registers a CFunctionCommand (without query) calling the function.
    void RegisterFunctionCommand(const char* codeText, void (*function)());
    // Switching neither starts nor drops partial matches.
    void Enable() { m_Enabled = true; }
    void Disable() { m_Enabled = false; }
    bool IsEnabled() const { return m_Enabled; }

    // One typed character: starts the matches of the codes it begins, advances or drops the pending ones, and
    // runs the command of every code it completes.
    void OnTypedChar(uint32_t character);
    // The keyboard's hook: passes the character to the registry and never takes it.
    static bool TypedCharHook(void* registry, uint32_t character);

    const CTypedCodeEntry* GetFirstEntry() const { return m_FirstEntry; }
    size_t GetPendingMatchCount() const { return m_PendingMatches.GetCount(); }
    const CTypedCodeMatch& GetPendingMatch(size_t index) const { return m_PendingMatches[index]; }
    size_t GetSubstitutionCount() const { return m_Substitutions.GetCount(); }

private:
    CTypedCodeEntry* m_FirstEntry = nullptr;
    bool m_Enabled = false;
    CList<CTypedCodeMatch> m_PendingMatches;
    CList<CCodeSubstitution> m_Substitutions;
};

// Created on first use, empty and disabled; destroyed at exit.
CFunctionCommandRegistry& GetFunctionCommandRegistry();
// Registers a function command under the code text in the registry.
void RegisterFunctionCommand(const char* codeText, void (*function)());
// The keyboard installs its hook adder here when it starts. A registry that already holds codes then hands its
// hook over at once; otherwise it does so at its first registration. Either way the hook is installed once.
void SetTypedCharHookInstaller(TypedCharHookInstaller installer);
// The six tokens of the game's codes: "[ENTER]" 13, "[ESC]" 27, "[UP]" 6, "[DOWN]" 10, "[LEFT]" 11, "[RIGHT]" 12.
void AddStandardTypedCodeSubstitutions(CFunctionCommandRegistry& registry);
