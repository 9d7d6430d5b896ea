// Speed of writing and reading a text object file of 10,000 property lines, in bytes per second; reading is
// measured with the test classes alone and again with 1,000 classes registered, as the finished game has
// several hundred.
#define OBJECT_TEST_CLASSES_IMPLEMENTATION
#include "tests/engine/object/ObjectTestClasses.h"

#include "engine/files/ObjectStream.h"

#include <benchmark/benchmark.h>

#include "engine/object/ClassInfo.h"

#include <deque>
#include <string>

namespace {

// 2,000 boxes of five property lines each, as one object file's body would hold them.
std::string MakeFile() {
    std::string text;
    CTestBox box;
    box.SetDefaults();
    for (int i = 0; i < 2000; ++i) {
        box.m_Count = i;
        box.m_Speed = 0.01f * static_cast<float>(i);
        box.m_Angle = i % 360;
        size_t size = 0;
        uint8_t* block = box.SaveToMemory(size);
        text.append(reinterpret_cast<char*>(block), size);
        FreeMemoryBlock(block);
    }
    return text;
}

void WriteObjectFile(benchmark::State& state) {
    CTestBox box;
    box.SetDefaults();
    box.m_Angle = 5;
    size_t bytes = 0;
    for (auto _ : state) {
        CObjectStream stream;
        stream.OpenMemory(new CMemFileBuf(), FILE_CREATE | FILE_WRITE, true);
        for (int i = 0; i < 2000; ++i)
            box.WriteText(stream, true);
        bytes += static_cast<size_t>(stream.GetSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(WriteObjectFile);

void ReadObjectFile(benchmark::State& state) {
    std::string text = MakeFile();
    for (auto _ : state) {
        CObjectStream stream;
        stream.OpenMemory(new CMemFileBuf(text.data(), text.size(), false), FILE_READ, true);
        for (int i = 0; i < 2000; ++i) {
            CTestBox box;
            box.LoadFromStream(stream);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadObjectFile);

// Registers plain classes until the registry holds at least `count`.
void RegisterClassesUpTo(int count) {
    static std::deque<std::string> names;
    static std::deque<CNormalClassInfo*> records;
    while (GetClassInfoList()->GetCount() < count) {
        names.push_back("CBenchFiller" + std::to_string(names.size()));
        records.push_back(nullptr);
        new CNormalClassInfo(&records.back(), names.back().c_str(), 1.0f, nullptr, sizeof(CObject), false,
                             &CreateObjectOf<CTestOther>, nullptr, nullptr);
        GetClassInfoList()->AddClass(records.back());
    }
}

void ReadObjectFileWithClasses(benchmark::State& state) {
    RegisterClassesUpTo(static_cast<int>(state.range(0)));
    state.counters["classes"] = GetClassInfoList()->GetCount();
    ReadObjectFile(state);
}
BENCHMARK(ReadObjectFileWithClasses)->Arg(4)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
