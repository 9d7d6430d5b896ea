// SIGTERM and SIGINT end the game promptly at any moment, a long load and a message box included. The handler only
// notes the signal; the main loop closes the game as its window's close button does, a message box that is up
// closes (and the game goes on ending), and a long read (which runs no main loop) ends the process at its next
// object. Every save is durable (DurableFile.h): ending at any moment loses nothing that
// was saved. A second signal before the first was acted on ends the process at once.
#pragma once

// Installs the handler for SIGTERM and SIGINT (before SDL starts, which then leaves it in place).
void InstallTerminationSignals();
// The signal that asked the game to end, 0 while none did.
int GetTerminationSignal();
// Ends the process at once, with the status 128 + the signal, when a signal asked the game to end; for work that
// runs no main loop and writes nothing (reading files).
void EndIfTerminationRequested();
// Forgets a signal that was noted (tests).
void ResetTerminationSignal();
