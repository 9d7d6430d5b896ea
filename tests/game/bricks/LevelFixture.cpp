// Class records of the level fixture's test classes.
#include "tests/game/bricks/LevelFixture.h"

#include "engine/object/NumericProperties.h"

namespace {
// Makes "Id" and "Done After" readable and writable as integer properties, so level text and
// SaveToMemory can carry them.
void RegisterLevelTestPlugIn() {
    CClassInfo* info = CLevelTestPlugIn::SGetClassInfo();
    info->AddProperty(
        new CIntProperty("Id", PROPERTY_MEMBER(CLevelTestPlugIn, m_Id), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CIntProperty("Done After", PROPERTY_MEMBER(CLevelTestPlugIn, m_DoneAfter), kPropertyNormal, 0,
                                       nullptr, 0, 0));
}
} // namespace

// The plug-in's class record derives from the brick plug-in's record and registers the two
// properties above.
IMPLEMENT_CLASS_INFO(CLevelTestPlugIn, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterLevelTestPlugIn);
IMPLEMENT_CLASS_INFO(CLevelTestAI, CSpriteAI::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CLevelTestBrick, CBrickNormal::SGetClassInfo(), 1.0f, false, nullptr);

// LevelTest::SetUp sets this back to 0 before every test.
int CLevelTestBrick::s_BallPutInPlay = 0;

CLevelTestPlugIn::CLevelTestPlugIn() {
    // Property members are constructed before SetDefaults fills them; the destructor below
    // destroys them through the same class record.
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CLevelTestPlugIn::~CLevelTestPlugIn() {
    DestroyPropertyMembers(SGetClassInfo());
}
