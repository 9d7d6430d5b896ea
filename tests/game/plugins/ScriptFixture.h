// The fixture of the scripting tests: the brick fixture's data folder, lists and playfield, with the sound
// "Damage.ogg", two power-up definitions to drop, the printers' default font, helpers that read and save object text, and bricks stepped one
// update at a time as the playfield steps them.
#pragma once

#include "engine/files/ObjectStream.h"
#include "game/play/PowerUpBase.h"
#include "game/script/Action.h"
#include "engine/shapes/FontList.h"
#include "tests/game/bricks/BrickFixture.h"
#include "tests/game/menus/FixedFont.h"

#include <string>

// An action that counts its runs and reports done as told.
class CScriptTestAction : public CAction {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void DoExecute(CActionContext* context) override {
        ++m_Runs;
        if (m_pRunsOut != nullptr)
            ++*m_pRunsOut;
        m_LastOwner = context->m_pOwner;
        if (auto* brick = dynamic_cast<CBrickBase*>(context->m_pOwner)) {
            m_OwnerPlayer = brick->m_PlayerIndex;
            if (m_pOwnerPlayerOut != nullptr)
                *m_pOwnerPlayerOut = brick->m_PlayerIndex;
        }
        if (m_Acts)
            context->m_bDone = true;
    }

    int m_Runs = 0;
    bool m_Acts = true;
    CObject* m_LastOwner = nullptr;
    int32_t m_OwnerPlayer = -1;
    // Where the owner's player is also written, for actions that go with their brick.
    int32_t* m_pOwnerPlayerOut = nullptr;
    int* m_pRunsOut = nullptr;
};

// A plug-in that records the names of the messages its brick receives.
class CScriptTestListener : public CBrickPlugIn {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void ReceiveMessage(CMessage* message) override { m_Names += std::string(message->GetName().GetText()) + ";"; }
    void Update(CPlugInUpdateInfo*) override { ++m_Updates; }

    std::string m_Names;
    int m_Updates = 0;
};

class ScriptTest : public BrickTest {
protected:
    void SetUp() override {
        BrickTest::SetUp();
        m_Damage = AddSound("Damage");
        CPowerUpTypeArray& list = GetPowerUpTypeArray();
        if (list.GetCount() == 0)
            list.AddObject(new CPowerUpBase, CJString("Script Test Placeholder"));
        // The drop looks this one up by name.
        if (list.Find("Extra Ball") < 0) {
            auto* extraBall = new CPowerUpBase;
            extraBall->m_Name[0] = extraBall->m_Name[1] = CJString("Extra Ball");
            list.AddObject(extraBall, CJString("Extra Ball"));
        }
        if (list.Find("Script Test Gift") < 0)
            list.AddObject(new CPowerUpBase, CJString("Script Test Gift"));
        m_Gift = list.Find("Script Test Gift");
        // The printers' default font, each character 8 pixels wide and lines 16 high.
        if (GetFontList().Find("Fonts/Big White") < 0)
            GetFontList().AddObject(new CFixedFont(8, 16), CJString("Fonts/Big White"));
    }

    // One fixed step of the brick list (the bricks update their plug-ins); dead bricks are removed after it.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            m_Playfield->GetBricks().UpdateAll();
            ++m_Steps;
        }
    }

    static CObject* ReadObject(const std::string& text) {
        CObjectStream stream;
        stream.OpenMemory(new CMemFileBuf(const_cast<char*>(text.data()), text.size(), false), FILE_READ, true);
        stream.SetSilent(true);
        return ReadObjectFromStream(stream);
    }

    static std::string SaveText(CObject& object) {
        size_t size = 0;
        uint8_t* block = object.SaveToMemory(size);
        std::string text(reinterpret_cast<const char*>(block), size);
        FreeMemoryBlock(block);
        return text;
    }

    CBrickTestSound* m_Damage = nullptr;
    int m_Gift = 0;
    int m_Steps = 0;
    CBrickTestHitter m_Ball;
};
