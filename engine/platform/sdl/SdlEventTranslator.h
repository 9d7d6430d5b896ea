// Turns SDL events into the game window's messages (WindowMessage.h): key messages carry the key number and
// the Windows virtual key, typed text becomes Windows-1252 character messages, mouse messages carry the button
// bits and the position in the 800 by 600 picture, and window events become activation, size, paint and close.
#pragma once

#include "engine/platform/WindowMessage.h"

#include <SDL.h>

#include <vector>

class CSdlEventTranslator {
public:
    // Appends the messages the event stands for (none for events the game does not care about).
    static void Translate(const SDL_Event& event, std::vector<PlatformWindowMessage>& out);

    // The first parameter's button bits for SDL's button state.
    static uint32_t ButtonStateToMouseKeys(uint32_t sdlButtonState);
};
