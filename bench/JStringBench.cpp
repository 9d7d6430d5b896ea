// CJString against std::string: copying (shared blocks against deep copies), comparison, search and formatting.
#include "engine/object/JString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {
// Shared by the copy and compare benchmarks; the lowercase twin used below differs from it only in
// case.
const char *kShortText = "Resources/Frame Overlay Options/Main Menu";
// 506 characters with "needle" at index 400, so each search scans past 400 characters before it
// matches.
const std::string kLongText = std::string(400, 'x') + "needle" + std::string(100, 'y');

void JStringCopy(benchmark::State &state) {
    CJString source(kShortText);
    for (auto _ : state) {
        CJString copy(source);
        // Using the copy's text keeps the compiler from dropping the copy as unused.
        benchmark::DoNotOptimize(copy.GetText());
    }
}
BENCHMARK(JStringCopy);

void StdStringCopy(benchmark::State &state) {
    std::string source(kShortText);
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(StdStringCopy);

void JStringCompareNoCase(benchmark::State &state) {
    // Equal apart from case, so CompareNoCase walks the whole text before it returns.
    CJString a(kShortText), b("resources/frame overlay options/main menu");
    for (auto _ : state)
        benchmark::DoNotOptimize(a.CompareNoCase(b));
}
BENCHMARK(JStringCompareNoCase);

void JStringCompare(benchmark::State &state) {
    CJString a(kShortText), b(kShortText);
    // Only the last character differs, so Compare scans the full length before finding the
    // difference; the std::string version below is set up the same way.
    b.SetAt(b.GetLength() - 1, 'X');
    for (auto _ : state)
        benchmark::DoNotOptimize(a.Compare(b));
}
BENCHMARK(JStringCompare);

void StdStringCompare(benchmark::State &state) {
    std::string a(kShortText), b(kShortText);
    b.back() = 'X';
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(StdStringCompare);

void JStringFind(benchmark::State &state) {
    CJString text(kLongText.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Find("needle"));
}
BENCHMARK(JStringFind);

void StdStringFind(benchmark::State &state) {
    std::string text(kLongText);
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find("needle"));
}
BENCHMARK(StdStringFind);

void JStringFormat(benchmark::State &state) {
    CJString text;
    // Incremented each pass, so every pass formats a new string, e.g. "Levels/1.txt", then
    // "Levels/2.txt".
    int i = 0;
    for (auto _ : state) {
        text.Format("%s/%d.%s", "Levels", ++i, "txt");
        benchmark::DoNotOptimize(text.GetText());
    }
}
BENCHMARK(JStringFormat);

void StdStringFormat(benchmark::State &state) {
    std::string text;
    int i = 0;
    for (auto _ : state) {
        char buffer[64];
        // snprintf returns the formatted length; "Levels/" plus any int plus ".txt" is at most 22
        // characters, well inside 64, so n counts exactly the bytes written.
        int n = std::snprintf(buffer, sizeof buffer, "%s/%d.%s", "Levels", ++i, "txt");
        text.assign(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(StdStringFormat);
} // namespace

BENCHMARK_MAIN();
