// What the tests of the page screens between levels share: the progress tests' program folder and profile, a root
// window of 800 by 600 with the toolkit test font and the frame-overlay toolkit, pages and sequences made in memory
// under their names, and a playfield that is between levels.
#pragma once

#include "engine/app/Mouse.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Command.h"
#include "engine/ui/JWindowFrameOverlayToolkit.h"
#include "game/play/EndLevelXPCounter.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/progress/ProgressFixture.h"

#include <initializer_list>
#include <memory>

// Counts its runs and its deletion.
class CCountedCommand : public CCommand {
public:
    CCountedCommand(int* runs, int* deleted) : m_Runs(runs), m_Deleted(deleted) {}
    ~CCountedCommand() override { ++*m_Deleted; }
    void Execute() override { ++*m_Runs; }

private:
    int* m_Runs;
    int* m_Deleted;
};

// A round set of a given length, as the playfield asks for it.
class CRoundCountLink : public CProgressLink {
public:
    int GetRoundCount() override { return m_Rounds; }
    int m_Rounds = 12;
};

class PageScreenTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        InitColorTables();
        SetGameBitDepth(32);
        CJWindow::ResetToolkitState();
        CJWindow::SetDefaultFont(GetUiTestFont());
        InstallFrameOverlayToolkit();
        m_Root = new CRecordingWindow(nullptr, nullptr);
        m_Root->SetPositionAndSize(0, 0, 800, 600);
        m_Root->SetActive(true);
        m_Frame.AllocateAndBuildRows(800, 600, 32);
        SetProgressLink(&m_Link);
        GetMouse().OnMove(700, 10);
    }
    void TearDown() override {
        delete m_Root;
        m_Root = nullptr;
        m_Playfield.reset();
        SetProgressLink(nullptr);
        CJWindow::ResetToolkitState();
        ProgressTest::TearDown();
    }

    // The page of that name, made once with these overlays (the list keeps it for the program's run). A page that
    // another test of the program made first gains the overlays it lacks, so that tests of one page run in any order.
    static CFrameOverlayOptions* Page(const char* name, std::initializer_list<CFrameOverlay*> overlays) {
        CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
        const int index = pages.Find(name);
        if (index >= 0) {
            CFrameOverlayOptions* page = pages.GetAt(index);
            for (CFrameOverlay* overlay : overlays)
                if (page->FindOverlay(overlay->m_ID) == nullptr)
                    page->AddOverlay(overlay);
                else
                    delete overlay;
            return page;
        }
        auto* page = new CFrameOverlayOptions;
        for (CFrameOverlay* overlay : overlays)
            page->AddOverlay(overlay);
        return pages.GetAt(pages.AddObject(page, CJString(name)));
    }
    static CFrameOverlay* Marker(const char* id, int x, int y, int w, int h) {
        auto* marker = new CFrameOverlayPositionMarker;
        marker->m_ID = id;
        marker->m_Position = CIntPoint{x, y};
        marker->m_Size = CIntPoint{w, h};
        return marker;
    }
    static CFrameOverlay* Button(const char* id, int x, int y, int w = 100, int h = 30) {
        auto* button = new CFrameOverlayButton;
        button->m_ID = id;
        button->m_Title = id;
        button->m_Position = CIntPoint{x, y};
        button->m_Size = CIntPoint{w, h};
        return button;
    }
    static CFrameOverlay* Picture(const char* id, int sequence, int x, int y) {
        auto* picture = new CFrameOverlaySequenceOverlay;
        picture->m_ID = id;
        picture->m_Sequence = sequence;
        picture->m_Position = CIntPoint{x, y};
        return picture;
    }
    // A sequence of one 16 by 16 frame, opaque but for its left half when asked, added once under the name.
    static int Sequence(const char* name, bool leftHalfClear = false) {
        CSequenceList& list = GetSequenceList();
        if (list.Find("!None") == -1)
            list.AddObject(new CSequence, CJString("!None"));
        if (const int index = list.Find(name); index >= 0)
            return index;
        auto* sequence = new CSequence;
        sequence->SetDefaults();
        auto* frame = new CFrame;
        frame->AllocateAndBuildRows(16, 16, 32);
        frame->Fill(CColor(100, 150, 200, 255));
        if (leftHalfClear)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x)
                    frame->SetPixel(x, y, CColor(0, 0, 0, 0));
        sequence->AppendFrame(frame, false, false);
        return list.AddObject(sequence, CJString(name));
    }
    // A playfield at the round, between levels when asked (its tally shown).
    CPlayfield& MakePlayfield(int round, bool betweenLevels) {
        m_Playfield = std::make_unique<CPlayfield>();
        m_Playfield->m_RoundIndex = round;
        if (betweenLevels)
            m_Playfield->m_pShownXPCounter = new CEndLevelXPCounter();
        return *m_Playfield;
    }
    template <typename T> T* AddToRoot(T* window) {
        m_Root->AddChild(window, kPlaceNone);
        return window;
    }
    bool Key(int key) { return m_Root->KeyPressed(key) || m_Root->HotKeyPressed(key); }
    void Click(CJWindow* button) {
        const CIntRect& rect = button->GetScreenRect();
        const CIntPoint centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        m_Root->MouseDown(0, centre);
        m_Root->MouseUp(0, centre);
    }
    static bool HasChild(CJWindow* parent, CJWindow* child) {
        for (CJWindow* w = parent->GetFrontChild(); w; w = w->GetNextSibling())
            if (w == child)
                return true;
        return false;
    }

    CRecordingWindow* m_Root = nullptr;
    CFrame m_Frame;
    CRoundCountLink m_Link;
    std::unique_ptr<CPlayfield> m_Playfield;
};
