// The scripting fixture of the plug-in tests serves the tests of variables, positions and game-state expressions.
#include "tests/game/plugins/ScriptFixture.cpp"
