// A catalog of 10,000 level sets: reading the service's reply into lines, filtering them into the list's rows (no
// filter, a search, a tag with a date range) and ordering the rows by the list's columns, as the catalog window does
// whenever the player types, picks a choice or clicks a column title.
#include "engine/files/File.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogFilter.h"
#include "game/online/CatalogList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 10000;
// 2024-03-10 12:00 UTC: the dates below lie in the two years before.
constexpr std::time_t kNow = 1710072000;

const char* const kWords[] = {"Crystal", "Ember", "Comet", "Basalt", "Aurora", "Tidal", "Nova", "Quartz",
                              "Drift",   "Steps", "Trail", "Caves",  "Orbit",  "Storm", "Glow", "Maze"};
const char* const kTags[] = {"puzzle", "easy", "hard", "kids", "space race", "long", "short", "arcade"};

// The reply's header and lines, as the catalog service writes them.
std::string MakeReply() {
    std::mt19937 random(7);
    std::string text = "ID,Name,Description,Author,Tags,imageurl,Rounds,Date,overall_rating,overall_ratings,"
                       "fun_rating,fun_ratings,graphics_rating,graphics_ratings,Downloads,GameVersion,Featured,"
                       "Prerelease,also_like,required_build\r\n";
    for (int i = 0; i < kLines; ++i) {
        const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
        std::string name = std::string(kWords[pick(16)]) + " " + kWords[pick(16)] + " " + std::to_string(i);
        const int day = 1 + pick(28);
        const int month = 1 + pick(12);
        char date[16];
        std::snprintf(date, sizeof(date), "%d-%02d-%02d", 2022 + pick(3), month, day);
        text += std::to_string(i + 1) + "," + name + ",A level set of " + kWords[pick(16)] + " rounds,Author " +
                std::to_string(pick(400)) + "," + kTags[pick(8)] + ";" + kTags[pick(8)] + ",p" + std::to_string(i) +
                ".jpg," + std::to_string(1 + pick(40)) + "," + date + "," + std::to_string(pick(16)) + "." +
                std::to_string(pick(10)) + "," + std::to_string(pick(200)) + "," + std::to_string(pick(16)) + "," +
                std::to_string(pick(100)) + "," + std::to_string(pick(16)) + "," + std::to_string(pick(100)) + "," +
                std::to_string(pick(100000)) + "," + std::to_string(2 + pick(2)) + "," + std::to_string(pick(10) / 9) +
                "," + std::to_string(pick(20) / 19) + "," + std::to_string(1 + pick(kLines)) + ";" +
                std::to_string(1 + pick(kLines)) + ",62\r\n";
    }
    return text;
}

void LoadCatalog() {
    static const std::string reply = MakeReply();
    CMemFileBuf buffer;
    buffer.Write(reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
    buffer.Seek(0);
    CCatalog::GetInstance().ReadLines(buffer);
}

void BM_CatalogReadReply(benchmark::State& state) {
    for (auto _ : state)
        LoadCatalog();
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CatalogReadReply)->Unit(benchmark::kMillisecond);

// Filters with: 0 nothing, 1 a search of every field, 2 an author prefix, 3 a tag and a date range, 4 a played
// status and a rating.
void BM_CatalogFilter(benchmark::State& state) {
    LoadCatalog();
    CCatalogFilter filter;
    filter.SetDefaults();
    switch (state.range(0)) {
    case 1:
        filter.m_SearchText = "comet trail";
        break;
    case 2:
        filter.m_SearchText = "Author:author 12";
        break;
    case 3:
        filter.m_Tag = "space race";
        filter.m_DateRange = 7;
        break;
    case 4:
        filter.m_PlayedLimit = 1;
        filter.m_RatingLimit = 2;
        break;
    default:
        break;
    }
    std::vector<int> rows;
    uint32_t sum = 0;
    for (auto _ : state) {
        FilterCatalog(CCatalog::GetInstance(), filter, kNow, rows, sum);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CatalogFilter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The rows of the whole catalog ordered by one column, descending where the column starts so; the column ids are
// those of the list (11 name, 12 overall grade, 5 downloads, 4 date, 7 rings, 13 played).
void BM_CatalogSort(benchmark::State& state) {
    LoadCatalog();
    CCatalog& catalog = CCatalog::GetInstance();
    CCatalogFilter filter;
    filter.SetDefaults();
    std::vector<int> rows;
    uint32_t sum = 0;
    FilterCatalog(catalog, filter, kNow, rows, sum);
    const auto id = static_cast<int32_t>(state.range(0));
    const bool descending = FindCatalogColumn(id)->m_Descending;
    std::vector<int> order;
    for (auto _ : state) {
        order = rows;
        std::stable_sort(order.begin(), order.end(), [&catalog, id, descending](int a, int b) {
            const int result = CompareCatalogLines(id, *catalog.GetAt(a), *catalog.GetAt(b));
            return descending ? result > 0 : result < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CatalogSort)->Arg(11)->Arg(12)->Arg(5)->Arg(4)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
