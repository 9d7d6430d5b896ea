// Class records of the test behaviours.
#include "tests/game/play/SpriteTestHelpers.h"

IMPLEMENT_CLASS_INFO(CTestAI, CSpriteAI::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CTestOtherAI, CTestAI::SGetClassInfo(), 1.0f, false, nullptr);
