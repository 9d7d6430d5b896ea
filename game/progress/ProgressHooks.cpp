// The installed hooks of the progress records and their fallbacks.
#include "game/progress/ProgressHooks.h"

#include "engine/object/Diagnostics.h"

#include <cstdio>

// A function-local static, so the hooks exist, all unset, from the first call, whatever order
// start-up runs in.
CProgressHooks& GetProgressHooks() {
    static CProgressHooks s_Hooks;
    return s_Hooks;
}

void LogProgressMessage(const char* text) {
    std::fprintf(stderr, "%s\n", text);
}

// The text is logged before the player is told, so the log keeps it whether a hook or the message
// box shows it.
void TellPlayer(const char* caption, const char* text) {
    LogProgressMessage(text);
    if (GetProgressHooks().m_TellPlayer != nullptr)
        GetProgressHooks().m_TellPlayer(caption, text);
    else
        ShowErrorMessage(caption, text);
}
