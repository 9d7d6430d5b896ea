// The process-wide registry of typed codes: short texts that run a command when typed on the keyboard. This
// holds the registration side (tokens, codes, switching on and off); matching typed characters comes with the
// keyboard's typed-character hooks.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"

class CCommand;

// A registered code, owning its command; entries are linked newest first.
struct CTypedCodeEntry {
    CJString m_CodeText;
    CCommand *m_Command;
    CTypedCodeEntry *m_Next;
};

// A token in code texts ("[UP]") and the one-character text that stands for it.
struct CCodeSubstitution {
    CJString m_Token;
    CJString m_Replacement;
};

class CFunctionCommandRegistry {
public:
    CFunctionCommandRegistry() = default;
    ~CFunctionCommandRegistry();
    CFunctionCommandRegistry(const CFunctionCommandRegistry &) = delete;
    CFunctionCommandRegistry &operator=(const CFunctionCommandRegistry &) = delete;

    // Affects only codes registered afterwards.
    void AddSubstitution(const char *token, uint32_t character);
    // Applies the substitutions to the code text and puts a new entry, owning the command, at the head.
    void Register(CJString codeText, CCommand *command);
    // Registers a CFunctionCommand (without query) calling the function.
    void RegisterFunctionCommand(const char *codeText, void (*function)());
    void Enable() { m_Enabled = true; }
    void Disable() { m_Enabled = false; }
    bool IsEnabled() const { return m_Enabled; }

    const CTypedCodeEntry *GetFirstEntry() const { return m_FirstEntry; }

private:
    CTypedCodeEntry *m_FirstEntry = nullptr;
    bool m_Enabled = false;
    CList<CCodeSubstitution> m_Substitutions;
};

// Created on first use, empty and disabled; destroyed at exit.
CFunctionCommandRegistry &GetFunctionCommandRegistry();
// Registers a function command under the code text in the registry.
void RegisterFunctionCommand(const char *codeText, void (*function)());
