// What a flush of 100 changed persistent values (80 per-seat, 20 settings) costs through the
// game's writer (Game/Platform/Persistence: deferred changes, then FlushAll, which commits them in
// one transaction with a full sync), against C++ on the sqlite3 API over a copy of the same
// database doing the same work: the same setup statement, and per flush the same statement texts
// prepared, bound and stepped in one transaction with the same journal and sync settings. After
// the runs one more flush on each side must leave both files with the same rows.
//
// The ratio of the two sides is read from the medians of interleaved repetitions:
//
//   BenchPersistenceFlush --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
//
// Both sides sync to the disk: run it on a quiet disk, pinned to one core (taskset -c N).

#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kSeatValues = 80;
constexpr int kSettings = 20;
constexpr int kValues = kSeatValues + kSettings;
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; PRAGMA journal_size_limit=0;";

using VoidThunk = void (*)(MonoObject**);
VoidThunk s_Flush = nullptr;
sqlite3* s_Reference = nullptr;
int s_Mask = 0;
int s_Round = 0;

const bench::SceneScripts kScene{"PersistenceBenchScripts.dll", "PersistenceBench", "FlushScene"};

MonoMethod* SceneMethod(const char* name, int arguments)
{
    return kScene.Method(name, arguments);
}

MonoObject* Invoke(const char* name, std::vector<void*> arguments)
{
    return kScene.Invoke(name, std::move(arguments));
}

int InvokeInt(const char* name)
{
    return *static_cast<int*>(mono_object_unbox(Invoke(name, {})));
}

std::string Key(int index)
{
    return index < kSeatValues ? "SeatCoins" + std::to_string(index) : "Setting" + std::to_string(index - kSeatValues);
}

void Execute(sqlite3* db, const char* statements)
{
    char* error = nullptr;
    if (sqlite3_exec(db, statements, nullptr, nullptr, &error) != SQLITE_OK)
    {
        std::fprintf(stderr, "%s: %s\n", statements, error != nullptr ? error : "?");
        std::exit(1);
    }
}

// One flush of the reference: every value of the round, in one fully synced transaction.
void ReferenceFlush(int round)
{
    Execute(s_Reference, "PRAGMA synchronous=FULL");
    Execute(s_Reference, "BEGIN IMMEDIATE");
    for (int i = 0; i < kValues; ++i)
    {
        const std::string text = "UPDATE \"" + Key(i) + "\" SET value = ?";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(s_Reference, text.c_str(), -1, &statement, nullptr) != SQLITE_OK ||
            sqlite3_bind_int(statement, 1, (round * 1000 + i) ^ s_Mask) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE)
        {
            std::fprintf(stderr, "%s: %s\n", text.c_str(), sqlite3_errmsg(s_Reference));
            std::exit(1);
        }
        sqlite3_finalize(statement);
    }
    Execute(s_Reference, "COMMIT");
    Execute(s_Reference, "PRAGMA synchronous=NORMAL");
}

int StoredValue(sqlite3* db, int index)
{
    const std::string text = "SELECT value FROM \"" + Key(index) + "\"";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr) != SQLITE_OK || sqlite3_step(statement) != SQLITE_ROW)
    {
        // A missing table in both files would otherwise compare equal.
        std::fprintf(stderr, "the value %s cannot be read: %s\n", Key(index).c_str(), sqlite3_errmsg(db));
        std::exit(1);
    }
    const int value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

void BM_Writer(benchmark::State& state)
{
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        s_Flush(&exception);
        if (exception != nullptr)
        {
            std::fprintf(stderr, "the managed flush threw\n");
            std::exit(1);
        }
    }
}

void BM_Sqlite(benchmark::State& state)
{
    for (auto _ : state)
        ReferenceFlush(++s_Round);
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "PersistenceBenchScripts.dll"});
    MonoString* name = NewScriptingStringFromStdString("PersistenceBench.db");
    const std::string path = ScriptingStringToUTF8(reinterpret_cast<MonoString*>(Invoke("Prepare", {name})));
    Invoke("Checkpoint", {});
    const std::string copy = path + ".reference";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(copy + suffix);
    std::filesystem::copy_file(path, copy);
    if (sqlite3_open(copy.c_str(), &s_Reference) != SQLITE_OK)
    {
        std::fprintf(stderr, "cannot open %s\n", copy.c_str());
        return 1;
    }
    Execute(s_Reference, kSetup);
    // The first round stored value i as 1000 + i, scrambled.
    s_Mask = StoredValue(s_Reference, 0) ^ 1000;
    s_Flush = reinterpret_cast<VoidThunk>(mono_method_get_unmanaged_thunk(SceneMethod("Flush", 0)));

    benchmark::RegisterBenchmark("Writer/FlushAll/100", BM_Writer)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/Transaction/100", BM_Sqlite)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // One more flush on each side, of the same round: both files hold the same rows.
    Invoke("Flush", {});
    ReferenceFlush(InvokeInt("Round"));
    Invoke("Checkpoint", {});
    sqlite3* written = nullptr;
    if (sqlite3_open(path.c_str(), &written) != SQLITE_OK)
        return 1;
    for (int i = 0; i < kValues; ++i)
        if (StoredValue(written, i) != StoredValue(s_Reference, i))
        {
            std::fprintf(stderr, "%s differs: %d against %d\n", Key(i).c_str(), StoredValue(written, i), StoredValue(s_Reference, i));
            return 1;
        }
    std::printf("both files hold the same %d rows\n", kValues);
    sqlite3_close(written);
    sqlite3_close(s_Reference);
    return 0;
}
