// The game's answer to SIGTERM and SIGINT (TerminationSignals.h): installed first thing at start, it makes every
// object read end the process once a signal arrived, so that a long load (which runs no main loop) ends at once;
// the main loop closes the game as the window's close button does.
#pragma once

void InstallTerminationHandling();
