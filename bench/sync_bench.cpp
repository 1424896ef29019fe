// Reconciling a folder whose files are all unchanged: the decision over
// records, local entries and the server listing stays linear in the count.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/foundation/text.hpp"
#include "sync/reconciliation_plan.hpp"

namespace {

using syncing::FolderSides;

FolderSides unchangedFolder(int count) {
    constexpr std::int64_t kSynced = 1'614'938'400LL * 1'000'000'000LL;
    FolderSides sides;
    sides.folderPath = "/L";
    sides.textFileTypes = {u"ft", u"nodewick", u"txt"};
    for (int i = 0; i < count; ++i) {
        const std::string name = "Note " + std::to_string(i) + ".txt";
        const std::u16string name16 = platform::u16(name);

        syncing::RecordFacts record;
        record.normalizedName = platform::lower(name16);
        record.lastSyncDate = kSynced;
        record.lastSyncRev = "rev" + std::to_string(i);
        sides.records.push_back(record);

        sides.localEntries.push_back(syncing::LocalEntry{name, "/L/" + name, false, false, kSynced, 100});

        platform::DropboxMetadata entry;
        entry.name = name16;
        entry.pathDisplay = u"/Rellumo/" + name16;
        entry.pathLower = platform::lower(entry.pathDisplay);
        entry.rev = record.lastSyncRev.value();
        entry.serverModified = platform::Date{1'614'938'400};
        entry.clientModified = platform::Date{1'614'938'000};
        sides.serverEntries.push_back(entry);
    }
    return sides;
}

void BM_ReconcileUnchangedFolder(benchmark::State& state) {
    const FolderSides sides = unchangedFolder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto plan = syncing::ReconciliationPlan::forFolder(sides);
        if (!plan.steps.empty()) state.SkipWithError("an unchanged folder got steps");
        benchmark::DoNotOptimize(plan);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReconcileUnchangedFolder)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
