// Class records of the brick fixture's test classes.
#include "tests/game/bricks/BrickFixture.h"

IMPLEMENT_CLASS_INFO(CBrickTestSound, CAudio::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickTestHitter, CHitterOfBricks::SGetClassInfo(), 1.0f, false, nullptr);
