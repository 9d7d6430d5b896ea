// Opening the object editor on the bundled object that gives it the most property editors: every object list of
// the running game and every round of the selected round set are looked at, the richest is chosen, and the editor
// is built on it (its pages, labels, controls and custom editors); closing is not timed. The goal is under 50 ms.
#include "bench/BenchGame.h"
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectFileArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/ui/JWindow.h"
#include "game/app/Caromble.h"
#include "game/progress/RoundSet.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game over the build's rendered data in a folder of its own, started once per process.
void StartGameOnce() {
    static bool s_Started = [] {
        static const CHostStartupInfo info{"Caromble", kHostStartupInfoTag, "/Headless"};
        if (!CBenchGame::EnterGameFolder("caromble-editor-bench"))
            std::abort();
        SetHostStartupInfo(&info);
        CreateMainWindow();
        CreateGame();
        if (GetCaromble() == nullptr)
            std::abort();
        return true;
    }();
    (void)s_Started;
}

// The number of property editors an object editor builds for the object.
size_t CountEditors(CJWindow* parent, CObject* object) {
    CObjectEditor* editor = OpenObjectEditor(parent, object, nullptr, false);
    const size_t count = editor != nullptr ? editor->GetPropertyEditors().size() : 0;
    CloseCurrentObjectEditor();
    return count;
}

struct CRichestObject {
    CObject* m_Object = nullptr;
    size_t m_Editors = 0;
    std::string m_Class;
};

CRichestObject FindRichestObject(CJWindow* parent) {
    std::vector<CObject*> candidates;
    CFileListList& lists = GetFileListList();
    lists.LoadAll(true);
    for (int i = 0, n = lists.GetCount(); i < n; ++i) {
        CObjectFileArray* list = lists.GetEntry(i)->m_List;
        if (list == nullptr)
            continue;
        for (int j = 0, count = list->GetCount(); j < count; ++j)
            if (list->IsItemLoaded(j))
                if (CObject* object = list->GetObject(j))
                    candidates.push_back(object);
    }
    if (CRoundSet* set = GetSelectedRoundSet())
        for (int i = 0, n = set->GetRoundCount(); i < n; ++i)
            if (CObject* round = set->GetRound(i))
                candidates.push_back(round);
    CRichestObject richest;
    for (CObject* object : candidates) {
        const size_t editors = CountEditors(parent, object);
        if (editors > richest.m_Editors) {
            richest.m_Object = object;
            richest.m_Editors = editors;
            richest.m_Class = object->GetClassInfo()->GetName();
        }
    }
    return richest;
}

void BM_OpenObjectEditorOnRichestObject(benchmark::State& state) {
    StartGameOnce();
    CJWindow parent(nullptr);
    parent.SetPositionAndSize(0, 0, 800, 600);
    parent.SetActive(true);
    const CRichestObject richest = FindRichestObject(&parent);
    if (richest.m_Object == nullptr) {
        state.SkipWithError("no bundled object");
        return;
    }
    for (auto _ : state) {
        CObjectEditor* editor = OpenObjectEditor(&parent, richest.m_Object, nullptr, false);
        benchmark::DoNotOptimize(editor);
        // Closing writes the window's placement to the settings file: not part of opening.
        state.PauseTiming();
        CloseCurrentObjectEditor();
        state.ResumeTiming();
    }
    state.counters["property_editors"] = static_cast<double>(richest.m_Editors);
    state.SetLabel(richest.m_Class);
}
BENCHMARK(BM_OpenObjectEditorOnRichestObject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
