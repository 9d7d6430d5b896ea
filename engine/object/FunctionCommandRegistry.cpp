// Registration of typed codes and their commands.
#include "engine/object/FunctionCommandRegistry.h"

#include "engine/object/Command.h"

CFunctionCommandRegistry &GetFunctionCommandRegistry() {
    static CFunctionCommandRegistry registry;
    return registry;
}

void RegisterFunctionCommand(const char *codeText, void (*function)()) {
    GetFunctionCommandRegistry().RegisterFunctionCommand(codeText, function);
}

CFunctionCommandRegistry::~CFunctionCommandRegistry() {
    while (m_FirstEntry) {
        CTypedCodeEntry *next = m_FirstEntry->m_Next;
        delete m_FirstEntry->m_Command;
        delete m_FirstEntry;
        m_FirstEntry = next;
    }
}

void CFunctionCommandRegistry::AddSubstitution(const char *token, uint32_t character) {
    CJString replacement;
    replacement.AppendRepeated(character, 1);
    m_Substitutions.Add(CCodeSubstitution{CJString(token), replacement});
}

void CFunctionCommandRegistry::Register(CJString codeText, CCommand *command) {
    for (const CCodeSubstitution &substitution : m_Substitutions)
        codeText.ReplaceAll(substitution.m_Token, substitution.m_Replacement);
    m_FirstEntry = new CTypedCodeEntry{codeText, command, m_FirstEntry};
}

void CFunctionCommandRegistry::RegisterFunctionCommand(const char *codeText, void (*function)()) {
    Register(CJString(codeText), new CFunctionCommand(function));
}
