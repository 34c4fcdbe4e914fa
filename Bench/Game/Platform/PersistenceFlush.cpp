// What a flush of 100 changed persistent values (80 per-seat, 20 settings) costs through the
// game's writer (Game/Platform/Persistence: deferred changes, then FlushAll, which commits them in
// one transaction with a full sync), against C++ on the sqlite3 API over a copy of the same
// database doing the same work: the same setup statement, and per flush the same statement texts
// prepared, bound and stepped in one transaction with the same journal and sync settings. After
// the runs one more flush on each side must leave both files with the same rows. The writer keeps
// each value's statement prepared; Sqlite/PreparedOnce/100 does the same on the C++ side, which
// leaves the managed layers' own cost between the two.
//
// Store/Init: GameDataStore.Init on a fresh database (no initial-data copy), which opens it,
// makes every value's table and record, reads each value once and writes the defaults, against
// Sqlite/Init: C++ opening a fresh file and running the same statements, each prepared, bound
// and stepped on its own as the store runs them outside a transaction. The statements are those
// an Init ran on a traced connection (the setup statement and the page-size query before them,
// which the opening runs), with the values it bound. Afterwards one more Init on each side must
// leave both files with the same tables, schema texts and rows.
//
// Writer/FrameCommit/4: frames of the real player loop in which the four coin values change
// (deferred) and the writer's end-of-frame coroutine commits them, 10,000 frames a repetition,
// with the writer's own once-a-second synced commits and its checkpoints past 4,000 log pages;
// the time of each frame, its median and its maximum. Writer/IdleFrame: the same frames with
// nothing changed, which write nothing: what the loop itself costs.
//
// Payout/Completion/1: a seat's completion of one paid coin (Player.PaidFromCoins, as its payout
// runs it when the board reports the item): the coins debited, the coins paid out and the unit
// balance counted, TotalIn recomputed, and FlushAll committing the four values in one transaction
// with a full sync, 1,000 completions a repetition, against Sqlite/PayoutCompletion/1: C++ on a
// copy of the same database writing the same four rows in the same transaction with the same
// journal and sync settings, its statements prepared once as the writer keeps its own. After the
// runs both sides start from the same values and complete one more item: the four rows agree.
//
// The ratios are read from the medians of interleaved repetitions:
//
//   BenchPersistenceFlush --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Every side syncs to the disk: run it on a quiet disk, pinned to one core (taskset -c N).

#include "Bench/Support/RatioReport.h"
#include "Bench/Support/SceneScripts.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScriptFrameDriver.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <sqlite3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kSeatValues = 80;
constexpr int kSettings = 20;
constexpr int kValues = kSeatValues + kSettings;
constexpr const char* kSetup =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; PRAGMA journal_size_limit=0;";

constexpr int kFrameCoins = 4;
constexpr int kFrames = 10000;
constexpr const char* kFlushFile = "PersistenceBench.db";
constexpr const char* kInitFile = "InitBench.db";
constexpr const char* kInitReferenceFile = "InitBench.reference.db";
constexpr const char* kTraceFile = "InitBench.trace.db";
constexpr const char* kPayoutFile = "PayoutBench.db";
constexpr int kPayoutCompletions = 1000;
constexpr int kPayoutUnit = 10;
// The design file's keys of the seat's coins, the coins paid out, the unit balance and the total.
constexpr const char* kPayoutKeys[] = {"SeatCoins0", "CoinsPaidOut", "NetInWide", "TotalInWide"};

using VoidThunk = void (*)(MonoObject**);
using IntThunk = void (*)(int, MonoObject**);
VoidThunk s_Flush = nullptr;
VoidThunk s_MakeStore = nullptr;
VoidThunk s_InitStore = nullptr;
VoidThunk s_DropStore = nullptr;
IntThunk s_SetFrameCoins = nullptr;
sqlite3* s_Reference = nullptr;
int s_Mask = 0;
int s_Round = 0;
int s_Frame = 0;
std::string s_Folder;
std::string s_FlushPath;
std::unique_ptr<ScriptFrameDriver> s_Frames;

// One statement an Init ran, with the value bound to its one parameter as SQL literal text
// (empty when it has no parameter).
struct TracedStatement
{
    std::string text;
    std::string literal;
};
std::vector<TracedStatement> s_InitStatements;

const bench::SceneScripts kScene{"PersistenceBenchScripts.dll", "PersistenceBench", "FlushScene"};
const bench::SceneScripts kPayout{"PersistenceBenchScripts.dll", "PersistenceBench", "PayoutScene"};
VoidThunk s_Complete = nullptr;
sqlite3* s_PayoutReference = nullptr;
std::vector<sqlite3_stmt*> s_PayoutStatements;

// The reference's four values, as the managed seat holds them.
struct PayoutValues
{
    int coins = 1000000000;
    int64_t paid = 0;
    int64_t netIn = 0;
    int64_t extraIn = 0;
};
PayoutValues s_PayoutValues;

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

void Check(MonoObject* exception, const char* what)
{
    if (exception != nullptr)
    {
        std::fprintf(stderr, "the managed %s threw\n", what);
        std::exit(1);
    }
}

void Call(VoidThunk thunk, const char* what)
{
    MonoObject* exception = nullptr;
    thunk(&exception);
    Check(exception, what);
}

void RemoveDatabase(const std::string& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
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

// The trace of the Init's connection: every statement as it starts, with its bound value cut
// out of the expanded text (a key holds no '?', so the text's one '?' is the parameter).
int TraceStatement(unsigned, void*, void* prepared, void*)
{
    auto* statement = static_cast<sqlite3_stmt*>(prepared);
    const std::string text = sqlite3_sql(statement);
    char* expanded = sqlite3_expanded_sql(statement);
    TracedStatement traced{text, {}};
    const size_t mark = text.find('?');
    if (mark != std::string::npos && expanded != nullptr)
    {
        if (text.find('?', mark + 1) != std::string::npos)
        {
            std::fprintf(stderr, "a traced statement has more than one parameter: %s\n", text.c_str());
            std::exit(1);
        }
        traced.literal = std::string(expanded).substr(mark, std::strlen(expanded) - (text.size() - 1));
    }
    sqlite3_free(expanded);
    s_InitStatements.push_back(std::move(traced));
    return 0;
}

void BindLiteral(sqlite3_stmt* statement, const std::string& literal)
{
    if (literal == "NULL")
        sqlite3_bind_null(statement, 1);
    else if (literal.front() == '\'')
    {
        std::string text;
        for (size_t i = 1; i + 1 < literal.size(); ++i)
        {
            text += literal[i];
            if (literal[i] == '\'')
                ++i;
        }
        sqlite3_bind_text(statement, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    }
    else if (literal.find_first_of(".eEnN") != std::string::npos)
        sqlite3_bind_double(statement, 1, std::strtod(literal.c_str(), nullptr));
    else
        sqlite3_bind_int64(statement, 1, std::strtoll(literal.c_str(), nullptr, 10));
}

void RunStatement(sqlite3* db, const char* text, const std::string& literal)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, text, -1, &statement, nullptr) != SQLITE_OK)
    {
        std::fprintf(stderr, "%s: %s\n", text, sqlite3_errmsg(db));
        std::exit(1);
    }
    if (!literal.empty())
        BindLiteral(statement, literal);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
    {
    }
    if (result != SQLITE_DONE)
    {
        std::fprintf(stderr, "%s: %s\n", text, sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_finalize(statement);
}

// What the opening runs first: the setup statement, one statement at a time, and the page size.
void RunSetup(sqlite3* db)
{
    const char* rest = kSetup;
    while (*rest != '\0')
    {
        sqlite3_stmt* statement = nullptr;
        const char* next = nullptr;
        if (sqlite3_prepare_v2(db, rest, -1, &statement, &next) != SQLITE_OK)
        {
            std::fprintf(stderr, "%s: %s\n", rest, sqlite3_errmsg(db));
            std::exit(1);
        }
        if (statement != nullptr)
        {
            while (sqlite3_step(statement) == SQLITE_ROW)
            {
            }
            sqlite3_finalize(statement);
        }
        rest = next;
    }
    RunStatement(db, "PRAGMA page_size", {});
}

sqlite3* ReferenceInit(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
    {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(1);
    }
    RunSetup(db);
    for (const TracedStatement& traced : s_InitStatements)
        RunStatement(db, traced.text.c_str(), traced.literal);
    return db;
}

// Every table of the schema in creation order, its schema text and its rows as SQL literals.
std::vector<std::string> Contents(const std::string& path)
{
    sqlite3* db = nullptr;
    std::vector<std::string> contents;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
    {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(1);
    }
    sqlite3_stmt* schema = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid", -1, &schema, nullptr);
    while (sqlite3_step(schema) == SQLITE_ROW)
    {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
        contents.push_back(reinterpret_cast<const char*>(sqlite3_column_text(schema, 1)));
        const std::string rows = "SELECT quote(value) FROM \"" + name + "\"";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, rows.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        {
            std::fprintf(stderr, "%s: %s\n", rows.c_str(), sqlite3_errmsg(db));
            std::exit(1);
        }
        while (sqlite3_step(statement) == SQLITE_ROW)
            contents.push_back("  " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
    }
    sqlite3_finalize(schema);
    sqlite3_close(db);
    return contents;
}

void BM_Writer(benchmark::State& state)
{
    // A data store run before this one released every value: the first flush reopens the file.
    Invoke("UseFlushDatabase", {});
    Call(s_Flush, "flush");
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

// The reference with each value's statement prepared once before the run, as the writer keeps
// its values' statements: what remains between the writer and this row is the managed layers.
void BM_SqlitePrepared(benchmark::State& state)
{
    std::vector<sqlite3_stmt*> statements(kValues, nullptr);
    for (int i = 0; i < kValues; ++i)
    {
        const std::string text = "UPDATE \"" + Key(i) + "\" SET value = ?";
        if (sqlite3_prepare_v2(s_Reference, text.c_str(), -1, &statements[i], nullptr) != SQLITE_OK)
        {
            std::fprintf(stderr, "%s: %s\n", text.c_str(), sqlite3_errmsg(s_Reference));
            std::exit(1);
        }
    }
    for (auto _ : state)
    {
        const int round = ++s_Round;
        Execute(s_Reference, "PRAGMA synchronous=FULL");
        Execute(s_Reference, "BEGIN IMMEDIATE");
        for (int i = 0; i < kValues; ++i)
        {
            if (sqlite3_bind_int(statements[i], 1, (round * 1000 + i) ^ s_Mask) != SQLITE_OK ||
                sqlite3_step(statements[i]) != SQLITE_DONE)
            {
                std::fprintf(stderr, "%s: %s\n", Key(i).c_str(), sqlite3_errmsg(s_Reference));
                std::exit(1);
            }
            sqlite3_reset(statements[i]);
        }
        Execute(s_Reference, "COMMIT");
        Execute(s_Reference, "PRAGMA synchronous=NORMAL");
    }
    for (sqlite3_stmt* statement : statements)
        sqlite3_finalize(statement);
}

// The reference's completion of one coin: the same rows, in the queue's order, in one fully
// synced transaction.
void ReferencePayout()
{
    PayoutValues& v = s_PayoutValues;
    v.coins -= kPayoutUnit;
    ++v.paid;
    --v.netIn;
    const int64_t values[] = {v.coins ^ s_Mask, v.paid, v.netIn, v.netIn + v.extraIn};
    Execute(s_PayoutReference, "PRAGMA synchronous=FULL");
    Execute(s_PayoutReference, "BEGIN IMMEDIATE");
    for (size_t i = 0; i < s_PayoutStatements.size(); ++i)
    {
        sqlite3_stmt* statement = s_PayoutStatements[i];
        const int bound = i == 0 ? sqlite3_bind_int(statement, 1, static_cast<int>(values[i]))
                                 : sqlite3_bind_int64(statement, 1, values[i]);
        if (bound != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE)
        {
            std::fprintf(stderr, "%s: %s\n", kPayoutKeys[i], sqlite3_errmsg(s_PayoutReference));
            std::exit(1);
        }
        sqlite3_reset(statement);
    }
    Execute(s_PayoutReference, "COMMIT");
    Execute(s_PayoutReference, "PRAGMA synchronous=NORMAL");
}

void BM_Payout(benchmark::State& state)
{
    kPayout.Invoke("Use", {});
    for (auto _ : state)
        Call(s_Complete, "payout completion");
    kPayout.Invoke("Leave", {});
}

void BM_SqlitePayout(benchmark::State& state)
{
    for (auto _ : state)
        ReferencePayout();
}

// Opens the copy of the payout database and prepares its four statements.
void OpenPayoutReference(const std::string& copy)
{
    if (sqlite3_open(copy.c_str(), &s_PayoutReference) != SQLITE_OK)
    {
        std::fprintf(stderr, "cannot open %s\n", copy.c_str());
        std::exit(1);
    }
    Execute(s_PayoutReference, kSetup);
    for (const char* key : kPayoutKeys)
    {
        const std::string text = "UPDATE \"" + std::string(key) + "\" SET value = ?";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(s_PayoutReference, text.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        {
            std::fprintf(stderr, "%s: %s\n", text.c_str(), sqlite3_errmsg(s_PayoutReference));
            std::exit(1);
        }
        s_PayoutStatements.push_back(statement);
    }
}

std::vector<int64_t> PayoutRows(sqlite3* db)
{
    std::vector<int64_t> rows;
    for (const char* key : kPayoutKeys)
    {
        const std::string text = "SELECT value FROM \"" + std::string(key) + "\"";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr) != SQLITE_OK || sqlite3_step(statement) != SQLITE_ROW)
        {
            std::fprintf(stderr, "the value %s cannot be read: %s\n", key, sqlite3_errmsg(db));
            std::exit(1);
        }
        rows.push_back(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
    }
    return rows;
}

// Both sides from the same start, one completion each: the four rows agree.
bool PayoutsAgree(const std::string& path)
{
    const PayoutValues start{5000, 7, -3, 2};
    kPayout.Invoke("Use", {});
    int coins = start.coins;
    int64_t paid = start.paid, netIn = start.netIn, extraIn = start.extraIn;
    kPayout.Invoke("Start", {&coins, &paid, &netIn, &extraIn});
    Call(s_Complete, "payout completion");
    kPayout.Invoke("Checkpoint", {});
    kPayout.Invoke("Leave", {});
    s_PayoutValues = start;
    ReferencePayout();
    sqlite3* written = nullptr;
    if (sqlite3_open(path.c_str(), &written) != SQLITE_OK)
        return false;
    const std::vector<int64_t> managed = PayoutRows(written), reference = PayoutRows(s_PayoutReference);
    sqlite3_close(written);
    if (managed != reference)
    {
        for (size_t i = 0; i < managed.size(); ++i)
            std::fprintf(stderr, "%s: %lld against %lld\n", kPayoutKeys[i], static_cast<long long>(managed[i]),
                         static_cast<long long>(reference[i]));
        return false;
    }
    std::printf("both payout files hold the same %zu rows\n", managed.size());
    return true;
}

void BM_StoreInit(benchmark::State& state)
{
    MonoString* file = NewScriptingStringFromStdString(kInitFile);
    for (auto _ : state)
    {
        state.PauseTiming();
        Invoke("FreshDatabase", {file});
        Call(s_MakeStore, "store's making");
        state.ResumeTiming();
        Call(s_InitStore, "Init");
        state.PauseTiming();
        Call(s_DropStore, "store's release");
        state.ResumeTiming();
    }
}

void BM_SqliteInit(benchmark::State& state)
{
    const std::string path = s_Folder + "/" + kInitReferenceFile;
    for (auto _ : state)
    {
        state.PauseTiming();
        RemoveDatabase(path);
        state.ResumeTiming();
        sqlite3* db = ReferenceInit(path);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The last frame's coins are in the file, read by a connection of its own.
bool FrameCoinsStored()
{
    sqlite3* written = nullptr;
    if (sqlite3_open(s_FlushPath.c_str(), &written) != SQLITE_OK)
        return false;
    bool stored = true;
    for (int i = 0; i < kFrameCoins && stored; ++i)
        if (StoredValue(written, i) != ((s_Frame * 10 + i) ^ s_Mask))
        {
            std::fprintf(stderr, "%s holds %d, not frame %d's coins\n", Key(i).c_str(), StoredValue(written, i) ^ s_Mask, s_Frame);
            stored = false;
        }
    sqlite3_close(written);
    return stored;
}

// Frames of the player loop, each timed whole; changing sets the four coins before each frame.
void RunFrames(benchmark::State& state, bool changing)
{
    Invoke("UseFlushDatabase", {});
    Call(s_Flush, "flush");
    std::vector<double> times;
    times.reserve(kFrames);
    for (auto _ : state)
    {
        if (changing)
        {
            MonoObject* exception = nullptr;
            s_SetFrameCoins(++s_Frame, &exception);
            Check(exception, "coin change");
        }
        const auto start = std::chrono::steady_clock::now();
        s_Frames->RunFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e6);
    }
    if (!times.empty())
    {
        state.counters["median_us"] = Median(times);
        state.counters["max_us"] = *std::max_element(times.begin(), times.end());
    }
    if (changing && !FrameCoinsStored())
        state.SkipWithError("the last frame's coins are not in the file");
}

void BM_FrameCommit(benchmark::State& state)
{
    RunFrames(state, true);
}

void BM_IdleFrame(benchmark::State& state)
{
    RunFrames(state, false);
}

// Runs one Init on a traced connection and keeps the statements it ran.
void TraceInit()
{
    MonoString* file = NewScriptingStringFromStdString(kTraceFile);
    auto* db = reinterpret_cast<sqlite3*>(*static_cast<int64_t*>(mono_object_unbox(Invoke("OpenForTrace", {file}))));
    Call(s_MakeStore, "store's making");
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, TraceStatement, nullptr);
    Call(s_InitStore, "Init");
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    Call(s_DropStore, "store's release");
    RemoveDatabase(s_Folder + "/" + kTraceFile);
    if (s_InitStatements.empty())
    {
        std::fprintf(stderr, "the traced Init ran no statement\n");
        std::exit(1);
    }
}

template <typename Thunk>
Thunk SceneThunk(const char* name, int arguments)
{
    return reinterpret_cast<Thunk>(mono_method_get_unmanaged_thunk(SceneMethod(name, arguments)));
}

// One more Init on each side, on fresh files: the same tables, schema texts and rows.
bool InitsAgree()
{
    const std::string managed = ScriptingStringToUTF8(
        reinterpret_cast<MonoString*>(Invoke("FreshDatabase", {NewScriptingStringFromStdString(kInitFile)})));
    Call(s_MakeStore, "store's making");
    Call(s_InitStore, "Init");
    const std::string reference = s_Folder + "/" + kInitReferenceFile;
    RemoveDatabase(reference);
    sqlite3_close(ReferenceInit(reference));
    const std::vector<std::string> written = Contents(managed), expected = Contents(reference);
    Call(s_DropStore, "store's release");
    RemoveDatabase(managed);
    RemoveDatabase(reference);
    if (written != expected)
    {
        std::fprintf(stderr, "the Init's file and the reference differ (%zu against %zu lines)\n", written.size(), expected.size());
        return false;
    }
    std::printf("both Init files hold the same %zu schema and row lines (%zu statements)\n", written.size(),
                s_InitStatements.size() + 5);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThread();
    StartScriptingTestRuntime({"VortaEngine.dll", "Assembly-CSharp.dll", "PersistenceBenchScripts.dll"});
    // Made before the writer: the driver drops every queued call, the writer's coroutine too.
    s_Frames = std::make_unique<ScriptFrameDriver>(60, 1.0F / 60.0F + 1e-4F);
    MonoString* name = NewScriptingStringFromStdString(kFlushFile);
    const std::string path = ScriptingStringToUTF8(reinterpret_cast<MonoString*>(Invoke("Prepare", {name})));
    s_Folder = std::filesystem::path(path).parent_path().string();
    s_FlushPath = path;
    Invoke("Checkpoint", {});
    const std::string copy = path + ".reference";
    RemoveDatabase(copy);
    std::filesystem::copy_file(path, copy);
    if (sqlite3_open(copy.c_str(), &s_Reference) != SQLITE_OK)
    {
        std::fprintf(stderr, "cannot open %s\n", copy.c_str());
        return 1;
    }
    Execute(s_Reference, kSetup);
    // The first round stored value i as 1000 + i, scrambled.
    s_Mask = StoredValue(s_Reference, 0) ^ 1000;
    s_Flush = SceneThunk<VoidThunk>("Flush", 0);
    s_MakeStore = SceneThunk<VoidThunk>("MakeStore", 0);
    s_InitStore = SceneThunk<VoidThunk>("InitStore", 0);
    s_DropStore = SceneThunk<VoidThunk>("DropStore", 0);
    s_SetFrameCoins = SceneThunk<IntThunk>("SetFrameCoins", 1);
    TraceInit();
    const std::string payoutPath = ScriptingStringToUTF8(
        reinterpret_cast<MonoString*>(kPayout.Invoke("Prepare", {NewScriptingStringFromStdString(kPayoutFile)})));
    kPayout.Invoke("Checkpoint", {});
    kPayout.Invoke("Leave", {});
    const std::string payoutCopy = payoutPath + ".reference";
    RemoveDatabase(payoutCopy);
    std::filesystem::copy_file(payoutPath, payoutCopy);
    OpenPayoutReference(payoutCopy);
    s_Complete = reinterpret_cast<VoidThunk>(mono_method_get_unmanaged_thunk(kPayout.Method("Complete", 0)));

    benchmark::RegisterBenchmark("Writer/FlushAll/100", BM_Writer)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/Transaction/100", BM_Sqlite)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/PreparedOnce/100", BM_SqlitePrepared)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Payout/Completion/1", BM_Payout)->Iterations(kPayoutCompletions)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/PayoutCompletion/1", BM_SqlitePayout)
        ->Iterations(kPayoutCompletions)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Store/Init", BM_StoreInit)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Sqlite/Init", BM_SqliteInit)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Writer/FrameCommit/4", BM_FrameCommit)
        ->Iterations(kFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Writer/IdleFrame", BM_IdleFrame)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
    const int status = bench::RunBenchmarksWithRatios(
        argc, argv,
        {{"Writer/FlushAll/100", "Sqlite/Transaction/100", 1.15},
         {"Writer/FlushAll/100", "Sqlite/PreparedOnce/100", 0},
         {"Payout/Completion/1/iterations:1000", "Sqlite/PayoutCompletion/1/iterations:1000", 1.2},
         {"Store/Init", "Sqlite/Init", 0}});
    if (status != 0)
        return status;

    Invoke("UseFlushDatabase", {});
    Invoke("Checkpoint", {});
    sqlite3* written = nullptr;
    if (sqlite3_open(path.c_str(), &written) != SQLITE_OK)
        return 1;
    // One more flush on each side, of the same round: both files hold the same rows.
    Invoke("Flush", {});
    ReferenceFlush(InvokeInt("Round"));
    Invoke("Checkpoint", {});
    for (int i = 0; i < kValues; ++i)
        if (StoredValue(written, i) != StoredValue(s_Reference, i))
        {
            std::fprintf(stderr, "%s differs: %d against %d\n", Key(i).c_str(), StoredValue(written, i), StoredValue(s_Reference, i));
            return 1;
        }
    std::printf("both flush files hold the same %d rows\n", kValues);
    sqlite3_close(written);
    sqlite3_close(s_Reference);
    if (!InitsAgree() || !PayoutsAgree(payoutPath))
        return 1;
    for (sqlite3_stmt* statement : s_PayoutStatements)
        sqlite3_finalize(statement);
    sqlite3_close(s_PayoutReference);
    RemoveDatabase(payoutCopy);
    RemoveDatabase(payoutPath);
    RemoveDatabase(copy);
    RemoveDatabase(path);
    return 0;
}
