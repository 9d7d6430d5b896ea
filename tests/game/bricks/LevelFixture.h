// A fixture for level tests on top of the brick fixture: reading and writing level text, the level's service
// hooks pointed at the test (current round, cheat flag, difficulty, saving), and a plug-in that tells which
// layer brick it came from and finishes after a given number of its own steps.
#pragma once

#include "game/bricks/BrickLayer.h"
#include "game/bricks/BrickLayout.h"
#include "game/bricks/LevelBuilder.h"
#include "game/bricks/LevelList.h"
#include "game/plugins/BrickPlugIn.h"
#include "tests/game/bricks/BrickFixture.h"

#include <cstdint>
#include <memory>
#include <string>

class CLevelTestPlugIn : public CBrickPlugIn {
public:
    CLevelTestPlugIn();
    ~CLevelTestPlugIn() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    void Start() override {
        m_Steps = 0;
        ++m_Starts;
    }
    void Update(CPlugInUpdateInfo* info) override {
        ++m_Steps;
        if (m_DoneAfter > 0 && m_Steps >= m_DoneAfter)
            info->m_Done = true;
    }

    int32_t m_Id = 0;
    int32_t m_DoneAfter = 0;
    int m_Steps = 0;
    int m_Starts = 0;
};

// A background creature that does nothing.
class CLevelTestAI : public CSpriteAI {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CSprite* sprite, int argument) override { UpdateNext(sprite, argument); }
};

// A normal brick that counts how often the ball was put in play.
class CLevelTestBrick : public CBrickNormal {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void OnBallPutInPlay() override { ++s_BallPutInPlay; }

    static int s_BallPutInPlay;
};

class LevelTest : public BrickTest {
protected:
    void SetUp() override {
        BrickTest::SetUp();
        m_SavedServices = GetBrickLayoutServices();
        CBrickLayoutServices& services = GetBrickLayoutServices();
        s_Current = nullptr;
        s_Cheat = false;
        s_Difficulty = 2;
        s_SaveResult = true;
        s_Saves = 0;
        services.m_GetCurrentRound = [] { return s_Current; };
        services.m_HasUsedCheat = [] { return s_Cheat; };
        services.m_GetDifficulty = [] { return s_Difficulty; };
        services.m_SaveObject = [](CObject*) {
            ++s_Saves;
            return s_SaveResult;
        };
        services.m_CanSaveObject = [](CObject*) { return s_SaveResult; };
        services.m_GetTitleAndVersion = [] { return CJString("Test Title 1 0 62"); };
        CLevelTestBrick::s_BallPutInPlay = 0;
    }

    // Index 0 of the style-sheet list stands for "no style" in level files, as the game's data has it.
    void PutExtraStyleSheets() override { Put("Resources/Brick Style Sheets/!None.BrickStyleSheet", kNormalStyle); }

    void TearDown() override {
        GetBrickLayoutServices() = m_SavedServices;
        BrickTest::TearDown();
    }

    static std::string Write(CObject* object) {
        size_t size = 0;
        uint8_t* block = object->SaveToMemory(size);
        std::string text(reinterpret_cast<const char*>(block), size);
        FreeMemoryBlock(block);
        return text;
    }

    // Null when the text is not a level; error receives the reader's message.
    static std::unique_ptr<CBrickLayout> Read(const std::string& text, CJString* error = nullptr) {
        CMemFileBuf memory(const_cast<char*>(text.data()), text.size(), false);
        CObject* object = CreateObjectFromBuffer(&memory, 0, nullptr, false, false, false, error);
        if (object != nullptr && !object->IsKindOf(CBrickLayout::SGetClassInfo())) {
            delete object;
            object = nullptr;
        }
        return std::unique_ptr<CBrickLayout>(static_cast<CBrickLayout*>(object));
    }

    // A normal brick (not on the playfield) with its top-left corner at the point.
    CBrickBase* NewBrick(float x, float y, const char* name = nullptr) {
        auto* brick = new CLevelTestBrick;
        brick->SetStyleSheetIndex(StyleIndex("Normal"));
        brick->m_Position = CFPoint(x, y);
        if (name != nullptr)
            brick->m_Name = name;
        return brick;
    }

    static inline CBrickLayout* s_Current = nullptr;
    static inline bool s_Cheat = false;
    static inline int s_Difficulty = 2;
    static inline bool s_SaveResult = true;
    static inline int s_Saves = 0;
    CBrickLayoutServices m_SavedServices;
};
