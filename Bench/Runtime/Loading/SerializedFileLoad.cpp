#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/InternedString.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/CachedBlockReader.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Tools/DataBuilder/ObjectWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Reading a built serialized file of 10,000 objects (5,000 game objects with ~4 KB names, each
// with its transform; about 20 MB) into live objects through the persistent manager, against
// reading the same bytes from disk and copying them once. A third case does only what no loader
// of the file can skip (its bytes through the block cache, its object table, every name copied
// into a block of its own): what the load costs beyond it is the per-object work. A fourth adds
// to it the objects' instance IDs and their making and registration.

namespace
{
constexpr int kGameObjectCount = 5000;
constexpr int kObjectCount = kGameObjectCount * 2;
constexpr size_t kNameLength = 4000;
constexpr const char* kFileName = "level0";

std::string s_Folder;
std::string s_FilePath;
size_t s_FileSize = 0;
constexpr double kMinTime = 2.0; // seconds
// (iterations, throughput of the timed part) of every run, for the medians and their ratio
// printed at the end. The measured runs are those with the most iterations: every repetition
// reuses the count the library settled on, its shorter runs before only sized it.
using Runs = std::vector<std::pair<size_t, double>>;
Runs s_LoadRuns;
Runs s_ReadCopyRuns;
Runs s_FloorRuns;
Runs s_MadeObjectsRuns;

using Clock = std::chrono::steady_clock;

bool WriteBenchmarkFile()
{
    std::map<int, int32_t> pathIDs;
    std::vector<Vorta::GameObject*> gameObjects;
    for (int i = 0; i < kGameObjectCount; ++i)
    {
        std::string name = "Object" + std::to_string(i) + "_";
        name.resize(kNameLength, static_cast<char>('a' + i % 26));
        Vorta::GameObject* gameObject = CreateGameObjectWithFlags(name.c_str(), 0, 0, {"Transform"});
        pathIDs[gameObject->GetInstanceID()] = 2 * i + 1;
        pathIDs[gameObject->GetTransform()->GetInstanceID()] = 2 * i + 2;
        gameObjects.push_back(gameObject);
    }
    const ReferenceToFile toFile = [&](int instanceID, int32_t& fileID, int32_t& pathID) {
        fileID = 0;
        pathID = 0;
        if (instanceID == 0)
            return true;
        auto found = pathIDs.find(instanceID);
        if (found == pathIDs.end())
            return false;
        pathID = found->second;
        return true;
    };
    SerializedFileWriter writer;
    bool written = true;
    for (Vorta::GameObject* gameObject : gameObjects)
    {
        Object* objects[] = {gameObject, gameObject->GetTransform()};
        for (Object* object : objects)
        {
            std::vector<uint8_t> bytes;
            written = written && WriteObjectBytes(*object, toFile, bytes, kFileName) &&
                      writer.AddObject(pathIDs[object->GetInstanceID()], object->GetClassID(), bytes.data(),
                                       bytes.size());
        }
    }
    for (Vorta::GameObject* gameObject : gameObjects)
        DestroyGameObjectHierarchy(*gameObject);
    return written && writer.WriteToFile(s_FilePath);
}

bool StartEngine()
{
    static bool started = false;
    static bool ready = false;
    if (started)
        return ready;
    started = true;
    RecordMainThread();
    GetMemoryManager().SetupThreadTempAllocatorDefault();
    // Start-up's console lines stay out of the benchmark's output.
    SetConsoleFile(fopen("/dev/null", "w"));
    char folder[] = "/tmp/vorta-load-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    s_Folder = folder;
    s_FilePath = s_Folder + "/" + kFileName;
    RunStartupCallbacks();
    EngineServices::CreatePersistentManager();
    SetBaseFolder(s_Folder);
    RegisterModules();
    if (!InitializeEngine() || !WriteBenchmarkFile())
        return false;
    std::error_code error;
    s_FileSize = std::filesystem::file_size(s_FilePath, error);
    ready = !error;
    return ready;
}

double MBPerSecond(size_t bytes, Clock::duration elapsed)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0) / std::chrono::duration<double>(elapsed).count();
}

void RecordRun(Runs& runs, size_t iterations, Clock::duration timed)
{
    if (iterations != 0)
        runs.emplace_back(iterations, MBPerSecond(iterations * s_FileSize, timed));
}

// The median throughput of the measured runs; count receives how many there were.
double MedianOfMeasuredRuns(const Runs& runs, size_t& count)
{
    size_t most = 0;
    for (const auto& run : runs)
        most = std::max(most, run.first);
    std::vector<double> values;
    for (const auto& run : runs)
        if (run.first == most)
            values.push_back(run.second);
    count = values.size();
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_LoadSerializedFile(benchmark::State& state)
{
    if (!StartEngine())
    {
        state.SkipWithError("the engine did not start or the file was not written");
        return;
    }
    PersistentManager& manager = GetPersistentManager();
    std::vector<int> instanceIDs(kObjectCount);
    std::vector<Object*> loaded(kObjectCount);
    Clock::duration timed{};
    size_t iterations = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kObjectCount; ++i)
            instanceIDs[i] = manager.InstanceIDForPathAndLocalID(kFileName, i + 1);
        for (int i = 0; i < kObjectCount; ++i)
            loaded[i] = manager.ReadObject(instanceIDs[i]);
        timed += Clock::now() - start;
        ++iterations;

        state.PauseTiming();
        bool complete = true;
        for (int i = 0; i < kObjectCount; ++i)
            complete = complete && loaded[i] != nullptr;
        if (complete)
        {
            Vorta::GameObject* last = static_cast<Vorta::GameObject*>(loaded[kObjectCount - 2]);
            complete = last->GetComponentCount() == 1 && last->GetTransform() == loaded[kObjectCount - 1] &&
                       strlen(last->GetName()) == kNameLength;
        }
        for (int i = 0; i < kObjectCount; i += 2)
            if (loaded[i] != nullptr)
                DestroyGameObjectHierarchy(*static_cast<Vorta::GameObject*>(loaded[i]));
        // The next read opens the file afresh, as the next level load would.
        manager.CloseStreamByPath(kFileName);
        state.ResumeTiming();
        if (!complete)
        {
            state.SkipWithError("the file's objects were not all loaded intact");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_FileSize));
    state.counters["objects"] = kObjectCount;
    state.counters["MB"] = static_cast<double>(s_FileSize) / (1024.0 * 1024.0);
    RecordRun(s_LoadRuns, iterations, timed);
}
BENCHMARK(BM_LoadSerializedFile)->Unit(benchmark::kMillisecond)->MinTime(kMinTime);

// The game object's name as the loader finds it: after the component list (a count and a class
// ID and reference per entry) and the layer, a length and the bytes. Null when it is not there.
// The reader holds one block at a time, as the loader's does, but is opened once over the whole
// file, so that it locks each block once rather than once per object.
char* CopyGameObjectName(CachedBlockReader& reader, const SerializedObjectInfo& info)
{
    int32_t componentCount = 0;
    reader.Seek(info.byteStart);
    reader.Read4(&componentCount);
    if (reader.HasFailed() || componentCount < 0)
        return nullptr;
    const size_t lengthAt = info.byteStart + 4 + static_cast<size_t>(componentCount) * 12 + 4;
    int32_t length = 0;
    reader.Seek(lengthAt);
    reader.Read4(&length);
    if (reader.HasFailed() || length < 0 || lengthAt + 4 + static_cast<size_t>(length) > info.byteStart + info.byteSize)
        return nullptr;
    // The loader's block: the same size and label as a read game object's name.
    char* text = InternedString::AllocateText(static_cast<size_t>(length), kMemBaseObject);
    if (text == nullptr)
        return nullptr;
    reader.Read(text, static_cast<size_t>(length));
    if (reader.HasFailed())
    {
        InternedString::FreeText(text);
        return nullptr;
    }
    return text;
}

// The floor's pass over the file: opened through the block cache, one reader over all of it and
// every game object's name copied into a block of its own. `before` is given the object table
// first and `each` every entry (with its position) before its name is copied; false from either
// ends the pass as incomplete. The file is closed before the pass returns.
template <typename Before, typename Each>
bool CopyNamesThroughBlockCache(std::vector<char*>& names, Before before, Each each)
{
    const size_t cacheBlockCount = static_cast<size_t>(GetPersistentManager().GetCacheBlockCount());
    SerializedFile file;
    if (!file.OpenFromPath(s_FilePath, nullptr, PersistentManager::kCacheBlockSize, cacheBlockCount, 0, 0))
        return false;
    CacheReaderBase& source = *file.GetBlockSource();
    CachedBlockReader reader;
    reader.Open(&source, 0, source.GetLength());
    const dynamic_array<SerializedObjectInfo>& table = file.GetObjectTable();
    bool complete = before(table);
    for (size_t i = 0; complete && i < table.size(); ++i)
    {
        const SerializedObjectInfo& info = table[i];
        complete = each(i, info);
        if (info.classID != Vorta::GameObject::kClassID)
            continue;
        char* name = CopyGameObjectName(reader, info);
        complete = complete && name != nullptr;
        names.push_back(name);
    }
    return complete;
}

void BM_ReadNamesFloor(benchmark::State& state)
{
    if (!StartEngine())
    {
        state.SkipWithError("the engine did not start or the file was not written");
        return;
    }
    std::vector<char*> names;
    names.reserve(kGameObjectCount);
    Clock::duration timed{};
    size_t iterations = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        bool complete = CopyNamesThroughBlockCache(
            names, [](const dynamic_array<SerializedObjectInfo>&) { return true; },
            [](size_t, const SerializedObjectInfo&) { return true; });
        timed += Clock::now() - start;
        ++iterations;

        state.PauseTiming();
        complete = complete && names.size() == static_cast<size_t>(kGameObjectCount);
        if (complete)
        {
            const std::string last = "Object" + std::to_string(kGameObjectCount - 1) + "_";
            complete = strlen(names.back()) == kNameLength && strncmp(names.back(), last.c_str(), last.size()) == 0;
        }
        for (char* name : names)
            InternedString::FreeText(name);
        names.clear();
        state.ResumeTiming();
        if (!complete)
        {
            state.SkipWithError("the floor did not find every game object's name");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_FileSize));
    RecordRun(s_FloorRuns, iterations, timed);
}
BENCHMARK(BM_ReadNamesFloor)->Unit(benchmark::kMillisecond)->MinTime(kMinTime);

// The floor and the first thing every loader of the file must do besides: an instance ID for
// each object's place in the file, the object made of its class and registered under that ID.
// Nothing is read into the objects, nothing resolved and nothing woken.
void BM_FloorAndMadeObjects(benchmark::State& state)
{
    if (!StartEngine())
    {
        state.SkipWithError("the engine did not start or the file was not written");
        return;
    }
    PersistentManager& manager = GetPersistentManager();
    std::vector<char*> names;
    names.reserve(kGameObjectCount);
    std::vector<Object*> made;
    made.reserve(kObjectCount);
    std::vector<int> instanceIDs(kObjectCount);
    Clock::duration timed{};
    size_t iterations = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        const auto mapAll = [&](const dynamic_array<SerializedObjectInfo>& table) {
            Object::ReserveInstanceIDs(table.size());
            // The IDs first, as the load asks for them before it reads.
            for (size_t i = 0; i < table.size(); ++i)
                instanceIDs[i] = manager.InstanceIDForPathAndLocalID(kFileName, table[i].pathID);
            return table.size() == instanceIDs.size();
        };
        const auto make = [&](size_t i, const SerializedObjectInfo& info) {
            Object* object = Object::CreateByClassID(static_cast<int16_t>(info.classID), instanceIDs[i],
                                                     kMemBaseObject, kCreateObjectDefault);
            made.push_back(object);
            return object != nullptr;
        };
        bool complete = CopyNamesThroughBlockCache(names, mapAll, make);
        timed += Clock::now() - start;
        ++iterations;

        state.PauseTiming();
        complete = complete && names.size() == static_cast<size_t>(kGameObjectCount) &&
                   made.size() == static_cast<size_t>(kObjectCount);
        for (char* name : names)
            InternedString::FreeText(name);
        names.clear();
        for (Object* object : made)
            if (object != nullptr)
                DestroyObjectNow(object);
        made.clear();
        // The next run maps the file's places afresh, as the load does after its objects went.
        manager.ForgetFileInstanceIDs(kFileName);
        state.ResumeTiming();
        if (!complete)
        {
            state.SkipWithError("the floor did not make every object or find every name");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_FileSize));
    RecordRun(s_MadeObjectsRuns, iterations, timed);
}
BENCHMARK(BM_FloorAndMadeObjects)->Unit(benchmark::kMillisecond)->MinTime(kMinTime);

// The reference's buffers are mapped pages of their own, touched once before timing. Where they
// lie (and so how fast the copy runs) then depends on neither the engine's heap, which serves
// operator new here, nor the C library's choice between its heap and a mapping.
class MappedBuffer
{
public:
    explicit MappedBuffer(size_t size) : m_Size(size)
    {
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            return;
        m_Data = static_cast<uint8_t*>(pages);
        memset(m_Data, 0, size);
    }
    ~MappedBuffer()
    {
        if (m_Data != nullptr)
            munmap(m_Data, m_Size);
    }
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;
    uint8_t* data() const { return m_Data; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size;
};

void BM_ReadAndCopyFile(benchmark::State& state)
{
    if (!StartEngine())
    {
        state.SkipWithError("the engine did not start or the file was not written");
        return;
    }
    MappedBuffer buffer(s_FileSize);
    MappedBuffer copy(s_FileSize);
    if (buffer.data() == nullptr || copy.data() == nullptr)
    {
        state.SkipWithError("no memory for the reference's buffers");
        return;
    }
    Clock::duration timed{};
    size_t iterations = 0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        FILE* file = fopen(s_FilePath.c_str(), "rb");
        const size_t read = file != nullptr ? fread(buffer.data(), 1, s_FileSize, file) : 0;
        if (file != nullptr)
            fclose(file);
        memcpy(copy.data(), buffer.data(), read);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        timed += Clock::now() - start;
        ++iterations;
        if (read != s_FileSize)
        {
            state.SkipWithError("the file could not be read whole");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_FileSize));
    RecordRun(s_ReadCopyRuns, iterations, timed);
}
BENCHMARK(BM_ReadAndCopyFile)->Unit(benchmark::kMillisecond)->MinTime(kMinTime);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    size_t loadRuns = 0;
    size_t readCopyRuns = 0;
    size_t floorRuns = 0;
    const double load = MedianOfMeasuredRuns(s_LoadRuns, loadRuns);
    const double readCopy = MedianOfMeasuredRuns(s_ReadCopyRuns, readCopyRuns);
    const double floor = MedianOfMeasuredRuns(s_FloorRuns, floorRuns);
    size_t madeRuns = 0;
    const double made = MedianOfMeasuredRuns(s_MadeObjectsRuns, madeRuns);
    if (load > 0 && readCopy > 0)
    {
        printf("medians of %zu and %zu runs: load %.1f MB/s, read+copy %.1f MB/s, ratio %.3f (goal 0.75)", loadRuns,
               readCopyRuns, load, readCopy, load / readCopy);
        // What the load would reach doing nothing per object but copy the name.
        if (floor > 0)
            printf("; floor (%zu runs) %.1f MB/s, ratio %.3f", floorRuns, floor, floor / readCopy);
        // And what it would reach doing besides only what no loader skips: making the objects.
        if (made > 0)
            printf("; floor and made objects (%zu runs) %.1f MB/s, ratio %.3f", madeRuns, made, made / readCopy);
        printf("\n");
    }
    if (!s_Folder.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(s_Folder, error);
    }
    return 0;
}
