// Class records of the scripting fixture's test classes, and those of the brick fixture it builds on.
#include "tests/game/plugins/ScriptFixture.h"

#include "tests/game/bricks/BrickFixture.cpp"

IMPLEMENT_CLASS_INFO(CScriptTestAction, CAction::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CScriptTestListener, CBrickPlugIn::SGetClassInfo(), 1.0f, false, nullptr);
