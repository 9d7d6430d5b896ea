// A fixture for brick tests: a data folder with a few style sheets, the sequence and audio lists with the
// entries the style sheets name by default (a recording audio definition for each sound), a playfield whose
// brick list the bricks live in, a progress link that counts tutorials, and a hitter that plays a ball.
#pragma once

#include "engine/app/Audio.h"
#include "engine/files/FileListList.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "game/bricks/BrickBasicDestructible.h"
#include "game/bricks/BrickStyleSheet.h"
#include "game/play/HitterOfBricks.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <memory>
#include <string>
#include <vector>

// An audio definition that counts how often it was asked to play.
class CBrickTestSound : public CAudio {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    CSound* Play(const CAudioPlayParameters&) override {
        ++m_Plays;
        return nullptr;
    }

    int m_Plays = 0;
};

// A ball or shot of a player, with a sprite of its own.
class CBrickTestHitter : public CHitterOfBricks {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    void Update(CSprite* sprite, int argument) override { UpdateNext(sprite, argument); }
    CSprite* GetSprite() override { return &m_Sprite; }
    int32_t GetOwner() override { return m_Owner; }

    CSprite m_Sprite;
    int32_t m_Owner = -1;
};

// The progress link's tutorials, counted.
class CBrickTestProgress : public CProgressLink {
public:
    void DisplayTutorial(int index, bool forced) override {
        m_Shown.push_back(index);
        m_Forced = forced;
    }

    std::vector<int> m_Shown;
    bool m_Forced = false;
};

class BrickTest : public DataFolderTest {
protected:
    static constexpr const char* kNormalStyle = "CBrickStyleSheetNormal\r\n{\r\n\tName=Plain\r\n\tScore=50\r\n}\r\n";
    static constexpr const char* kIndestructibleStyle =
        "CBrickStyleSheetNearlyIndestructible\r\n{\r\n\tName=Steel\r\n\tScore=500\r\n\tDamaged Sound=Clank\r\n}\r\n";

    void SetUp() override {
        DataFolderTest::SetUp();
        Put("Resources/Brick Style Sheets/Normal.BrickStyleSheet", kNormalStyle);
        Put("Resources/Brick Style Sheets/Steel.BrickStyleSheet", kIndestructibleStyle);
        PutExtraStyleSheets();
        GetBrickStyleSheetArray();
        GetFileListList().ApplyFolders();
        GetSequenceList().Declare("Sequences", "Sequences", 0);
        GetSequenceList().GetCount();
        if (GetSequenceList().Find("!None") == -1)
            GetSequenceList().AddObject(new CSequence, CJString("!None"));
        CAudioArray& audio = GetAudioArray();
        audio.Declare("Audio", "Audio", 0);
        audio.GetCount();
        // In name order, as a scanned list would hold them; index 0 never plays.
        AddSound("!None");
        m_Clank = AddSound("Clank");
        m_Pop = AddSound("Pop Brick");
        SetProgressLink(&m_Progress);
        m_Playfield = std::make_unique<CPlayfield>();
    }

    void TearDown() override {
        m_Playfield.reset();
        SetProgressLink(nullptr);
        DataFolderTest::TearDown();
    }

    // Style sheets a test file adds before the lists are scanned.
    virtual void PutExtraStyleSheets() {}

    CBrickTestSound* AddSound(const char* name) {
        auto* sound = new CBrickTestSound;
        GetAudioArray().AddObject(sound, CJString(name));
        return sound;
    }

    int StyleIndex(const char* name) { return GetBrickStyleSheetArray().Find(name); }

    // A brick of the style on a new sprite in the playfield's brick list, centred at the point.
    CBrickBase* MakeBrick(const char* style, float x, float y) {
        const CFPoint centre(x, y);
        CLayeredSprite* sprite = CreateBrickWithSprite(nullptr, StyleIndex(style), kNewBrick, nullptr, &centre);
        if (sprite == nullptr)
            return nullptr;
        m_Playfield->GetBricks().Append(sprite);
        return GetBrickOfSprite(sprite);
    }

    // The current game's "Bricks Destroyed".
    uint32_t BricksDestroyed() const { return m_Progress.m_BricksDestroyed; }

    CBrickTestSound* m_Pop = nullptr;
    CBrickTestSound* m_Clank = nullptr;
    CBrickTestProgress m_Progress;
    std::unique_ptr<CPlayfield> m_Playfield;
};
