// A full Data build from an empty cache of generated content the size of the game's (two scenes,
// 100 prefabs, eight atlases of one 2048 x 2048 page each, three bitmap fonts, forty sounds and
// three music loops held as Ogg Vorbis, a design file whose values ten prefabs take) against
// incremental builds after one sprite image, one sound, one prefab field or one design value
// changed, each the data builder's own command line run as a process, as CMake and ./run.sh run it.
//
// In the same run, the player's load of level 0 of the game's own bundle (Content/Game.json built
// into build/Game/Data, as ./run.sh plays it), timed as the level-loading benchmark times a load:
// the level's files (its level file and its shared assets) in megabytes a second, against reading
// the same files from disk and copying them once. The player runs in this process, headless, as
// the play-frame benchmark runs it; each timed load is the single load a script's
// Application.LoadLevel(0) makes, from the request until the level is in (the scene before it
// unloaded, the new one read and awake), with frames ticked between loads.
//
//   BenchDataBuild --benchmark_enable_random_interleaving=true
#include "Bench/Support/RatioReport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tools/ContentGenerator/ContentGenerator.h"
#include "Tools/DataBuilder/SoundConversion.h"

#include "Classes/HostApplication.h"
#include "Classes/HostAudioKit.h"
#include "Classes/HostCommandLine.h"
#include "Classes/HostFontFolders.h"
#include "Classes/HostOcclusionKit.h"
#include "Classes/HostPhysicsKit.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Host/EngineHostServices.h"
#include "Platform/Host/FrameClock.h"
#include "Platform/Host/HostFolders.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WritePng(const fs::path& path, const GeneratedImage& image)
{
    fs::create_directories(path.parent_path());
    OwnedPixelImage view(image.width, image.height, kTexFormatRGBA32);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgba.data() + size_t(y) * image.width * 4, size_t(image.width) * 4,
                    view.GetRowPtr(image.height - 1 - y));
    EncodeImageToPNGFile(view, path.string());
}

// The generated project, made once per run.
struct Project
{
    fs::path root;
    GeneratedImage changing; // the image an incremental build changes
    GeneratedSound changingSound;
    int changes = 0;

    // VORTA_BENCH_PROJECT names a folder to make the project in and keep (for profiling one
    // build by hand); by default a temporary one goes at exit.
    bool keep = false;

    Project()
    {
        const char* kept = std::getenv("VORTA_BENCH_PROJECT");
        keep = kept != nullptr && *kept != '\0';
        root = keep ? fs::path(kept) : fs::temp_directory_path() / ("VortaBenchDataBuild." + std::to_string(getpid()));
        const fs::path content = root / "Content";
        fs::create_directories(content / "Shaders");
        fs::copy_file(fs::path(ShaderCorpusFolder()) / "Sprite.shader", content / "Shaders/Sprite.shader");
        // Eight atlases, each of two seeds' fish at four times their size (96 images of 256 x 160).
        std::string atlases;
        for (int atlas = 0; atlas < 8; ++atlas)
        {
            std::string images;
            for (int seed = atlas * 2; seed < atlas * 2 + 2; ++seed)
                for (const GeneratedImage& image : GenerateArt(uint64_t(seed) + 1, 4))
                {
                    if (image.name.rfind("Fish/", 0) != 0)
                        continue;
                    const std::string file = "Art/" + std::to_string(seed) + "/" + image.name + ".png";
                    WritePng(content / file, image);
                    if (changing.rgba.empty())
                    {
                        changing = image;
                        changing.name = file;
                    }
                    images += std::string(images.empty() ? "" : ",") + "{\"name\": \"" + std::to_string(seed) + "_" +
                              image.name.substr(5) + "\", \"image\": \"" + file + "\"}";
                }
            atlases += std::string(atlases.empty() ? "" : ",") + "{\"name\": \"Atlas" + std::to_string(atlas) +
                       "\", \"shader\": \"Sprites/Default\", \"images\": [" + images + "]}";
        }
        const std::string fonts = R"([
            {"name": "Score", "system": "truetype/dejavu/DejaVuSans.ttf", "size": 48, "shader": "Sprites/Default"},
            {"name": "Labels", "system": "truetype/liberation2/LiberationSans-Regular.ttf", "size": 32,
             "shader": "Sprites/Default"},
            {"name": "Digits", "system": "truetype/dejavu/DejaVuSans.ttf", "size": 96, "characters": "0123456789",
             "shader": "Sprites/Default"}])";
        // Forty effects and three music loops from the generator's seeds, held as Ogg Vorbis.
        std::string clips;
        int effects = 0, music = 0;
        for (uint64_t seed = 1; effects < 40 || music < 3; ++seed)
            for (GeneratedSound& sound : GenerateSounds(seed))
            {
                const bool loop = sound.name.rfind("Music/", 0) == 0;
                const std::string stem = sound.name.substr(sound.name.find('/') + 1);
                if ((loop && music >= 3) || (!loop && effects >= 40))
                    continue;
                ++(loop ? music : effects);
                const std::string file = "Sounds/" + std::to_string(seed) + "/" + stem + ".wav";
                WriteBytes(content / file, WriteWav16(sound.sound));
                if (changingSound.sound.samples.empty())
                {
                    changingSound = sound;
                    changingSound.name = file;
                }
                clips += std::string(clips.empty() ? "" : ",") + "{\"name\": \"" + std::to_string(seed) + "_" + stem +
                         "\", \"file\": \"" + file + "\", \"vorbisQuality\": 0.4" +
                         (loop ? ", \"loadType\": 2" : "") + "}";
            }
        // 100 prefabs, placed 50 to a scene; every tenth takes its label from the design file.
        WriteDesign(content, 0);
        std::string placedA, placedB;
        for (int p = 0; p < 100; ++p)
        {
            const std::string label =
                p % 10 == 3 ? "{\"design\": \"fish.label\"}" : "\"fish " + std::to_string(p) + "\"";
            WriteText(content / ("Prefabs/Fish/F" + std::to_string(p) + ".json"),
                      "{\"name\": \"F" + std::to_string(p) + "\", \"components\": [\"BoxCollider\"], \"scripts\": "
                      "[{\"class\": \"Mover\", \"fields\": {\"label\": " + label + "}}]}");
            std::string& placed = p < 50 ? placedA : placedB;
            placed += std::string(placed.empty() ? "" : ",") + "{\"prefab\": \"Fish/F" + std::to_string(p) + "\"}";
        }
        WriteText(content / "Scenes/A.json", "{\"shaders\": [{\"file\": \"Shaders/Sprite.shader\"}], \"atlases\": [" +
                                                 atlases + "], \"bitmapFonts\": " + fonts + ", \"audioClips\": [" +
                                                 clips + "], \"gameObjects\": [" +
                                                 placedA + "]}");
        WriteText(content / "Scenes/B.json", "{\"gameObjects\": [" + placedB + "]}");
        WriteText(content / "Project.json", R"({"globalManagers": [{"class": "PlayerSettings"}, {"class": "InputManager"},
            {"class": "TagManager"}, {"class": "ScriptMapper"}, {"class": "MonoManager"}, {"class": "GraphicsSettings"},
            {"class": "TimeManager"}, {"class": "BuildSettings"}, {"class": "QualitySettings"},
            {"class": "ResourceManager"}], "scriptAssemblies": ["Assembly-CSharp.dll", "BuilderTestScripts.dll"],
            "design": "Design/GameDesign.json", "levels": ["Scenes/A.json", "Scenes/B.json"]})");
    }

    // The design file, its label the change's count.
    static void WriteDesign(const fs::path& content, int change)
    {
        WriteText(content / "Design/GameDesign.json",
                  "{\"fish\": {\"label\": {\"value\": \"design fish " + std::to_string(change) +
                      "\", \"unit\": \"text\"}, \"speed\": {\"value\": 120.0, \"unit\": \"world units/s\"}}}");
    }
    ~Project()
    {
        std::error_code ignored;
        if (!keep)
            fs::remove_all(root, ignored);
    }

    double Build()
    {
        // VORTA_BENCH_BUILDER names another builder to time (an earlier build of it, to compare).
        const char* other = std::getenv("VORTA_BENCH_BUILDER");
        const std::string builder = other != nullptr && *other != '\0' ? other : DataBuilderProgram();
        const std::string command = std::string("'") + builder + "' --cache '" + (root / "Cache").string() +
                                    "' '" + (root / "Content/Project.json").string() + "' '" + (root / "Data").string() +
                                    "' '" + TestDataFolder() + "' > '" + (root / "build.log").string() + "' 2>&1";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0)
        {
            std::ifstream log(root / "build.log");
            std::fprintf(stderr, "the data builder failed:\n%s\n",
                         std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()).c_str());
            std::abort();
        }
        return seconds;
    }
};

Project& TheProject()
{
    static Project project;
    return project;
}

void FullBuild(benchmark::State& state)
{
    Project& project = TheProject();
    for (auto _ : state)
    {
        fs::remove_all(project.root / "Cache");
        fs::remove_all(project.root / "Data");
        state.SetIterationTime(project.Build());
    }
}

// One pixel of one sprite image takes a value it has not had (so the cache holds no atlas of
// it), so its atlas is drawn again over its last page and the page rewritten.
void AfterOneSpriteImage(benchmark::State& state)
{
    Project& project = TheProject();
    project.Build();
    for (auto _ : state)
    {
        GeneratedImage image = project.changing;
        const size_t pixel = (size_t(image.height / 2) * image.width + image.width / 2) * 4;
        const int change = ++project.changes;
        image.rgba[pixel] = uint8_t(image.rgba[pixel] + change % 256);
        image.rgba[pixel + 1] = uint8_t(image.rgba[pixel + 1] + change / 256);
        WritePng(project.root / "Content" / image.name, image);
        state.SetIterationTime(project.Build());
    }
}

// One sample of one sound takes a value it has not had, so that sound is encoded again.
void AfterOneSound(benchmark::State& state)
{
    Project& project = TheProject();
    project.Build();
    for (auto _ : state)
    {
        PcmSound sound = project.changingSound.sound;
        sound.samples[sound.samples.size() / 2] = int16_t(sound.samples[sound.samples.size() / 2] + ++project.changes);
        WriteBytes(project.root / "Content" / project.changingSound.name, WriteWav16(sound));
        state.SetIterationTime(project.Build());
    }
}

// One field of one prefab changes.
void AfterOnePrefabField(benchmark::State& state)
{
    Project& project = TheProject();
    project.Build();
    for (auto _ : state)
    {
        WriteText(project.root / "Content/Prefabs/Fish/F7.json",
                  "{\"name\": \"F7\", \"components\": [\"BoxCollider\"], \"scripts\": [{\"class\": \"Mover\", "
                  "\"fields\": {\"label\": \"fish 7 change " + std::to_string(++project.changes) + "\"}}]}");
        state.SetIterationTime(project.Build());
    }
}

// One value of the design file changes: the text ten prefabs take.
void AfterOneDesignValue(benchmark::State& state)
{
    Project& project = TheProject();
    project.Build();
    for (auto _ : state)
    {
        Project::WriteDesign(project.root / "Content", ++project.changes);
        state.SetIterationTime(project.Build());
    }
}

BENCHMARK(FullBuild)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AfterOneSpriteImage)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AfterOneSound)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AfterOnePrefabField)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AfterOneDesignValue)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// ---- The player's load of level 0 ----

constexpr int kLoadsPerRepetition = 8;
// Frames ticked before each load, so that the level before it has started and run as in play.
constexpr int kFramesBetweenLoads = 3;
// An object of level 0's front end, there after every load.
constexpr const char* kLevelZeroObject = "Module_MainStart";

// The running player, made by the first level row that runs.
struct LevelZeroPlayer
{
    std::unique_ptr<HostApplication> app;
    fs::path dataHome;
    bool started = false;
    bool ready = false;
    std::string levelPath;
    std::string sharedAssetsPath;
    int levelIndex = -1;
    size_t bytes = 0; // the level file's and its shared assets' bytes
    FILE* console = nullptr;
    // Mean time of one load (or one read and copy) in each repetition, for the report at the end.
    std::vector<double> loadSeconds;
    std::vector<double> readCopySeconds;
};

LevelZeroPlayer s_Player;
int s_LoadErrors = 0;
std::string s_FirstLoadError;

void CountErrors(int logType, const char* format, va_list args)
{
    if (logType != kLogTypeError && logType != kLogTypeException && logType != kLogTypeAssert)
        return;
    if (s_LoadErrors++ == 0)
    {
        char text[512];
        std::vsnprintf(text, sizeof(text), format, args);
        s_FirstLoadError = text;
    }
}

bool Tick()
{
    GetHostFrameClock().WaitForNextTick();
    const bool running = s_Player.app->Tick();
    g_GLES.Finish();
    return running;
}

fs::path DataFile(const std::string& name)
{
    return fs::path(VORTA_GAME_BUNDLE) / "Data" / name;
}

bool StartPlayer()
{
    if (s_Player.started)
        return s_Player.ready;
    s_Player.started = true;
    // The game's stores and preferences go to a data home of the run's own.
    s_Player.dataHome = fs::temp_directory_path() / ("VortaBenchLevelLoad." + std::to_string(getpid()));
    fs::create_directories(s_Player.dataHome);
    setenv("XDG_DATA_HOME", s_Player.dataHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", s_Player.dataHome.c_str(), 1);
    InstallEngineHostServices();
    RegisterModules();
    InstallHostOcclusionKit();
    InstallHostPhysicsKit();
    InstallHostFontFolders();
    StartupRuntime();
    static char program[] = "BenchDataBuild";
    char* engineArguments[] = {program};
    SetupCommandLine(1, engineArguments);
    HostOptions options;
    options.bundle = VORTA_GAME_BUNDLE;
    options.batchMode = true;
    options.hasRandomSeed = true;
    options.randomSeed = 7;
    SetBundleFolder(options.bundle);
    SetPreferenceStringStore(HostPreferences::MakePreferenceStringStore());
    InstallHostAudioKit(HostAudioOutputFor(options));
    s_Player.app = std::make_unique<HostApplication>(options);
    HostApplication& app = *s_Player.app;
    app.DidFinishLaunching();
    if (!app.StartEngine(options.bundle))
    {
        std::fprintf(stderr, "the player's engine did not start on %s\n", options.bundle.c_str());
        return false;
    }
    app.UpdateDisplayListInScripts();
    app.LoadFirstLevel();
    app.ShowFirstFrame();
    app.StartDisplayLink();
    for (int frame = 0; frame < kFramesBetweenLoads; ++frame)
        Tick();
    if (!LoadPlayerLevel("", 0, s_Player.levelPath, s_Player.sharedAssetsPath, s_Player.levelIndex))
        return false;
    std::error_code error;
    s_Player.bytes = size_t(fs::file_size(DataFile(s_Player.levelPath), error));
    if (!error)
        s_Player.bytes += size_t(fs::file_size(DataFile(s_Player.sharedAssetsPath), error));
    if (error)
    {
        std::fprintf(stderr, "level 0's files are not in %s\n", DataFile("").c_str());
        return false;
    }
    AddLogListener(CountErrors);
    // The levels' console lines stay out of the benchmark's table; an error line of a load ends
    // its row with the line.
    s_Player.console = std::fopen("/dev/null", "w");
    SetConsoleFile(s_Player.console);
    s_Player.ready = true;
    return true;
}

void StopPlayer()
{
    if (s_Player.app != nullptr)
    {
        RemoveLogListener(CountErrors);
        SetConsoleFile(nullptr);
        if (s_Player.console != nullptr)
            std::fclose(s_Player.console);
        s_Player.app->QuitEngine();
        s_Player.app.reset();
        HostPreferences::SynchronizePlayerPrefs();
        HostPreferences::ReloadPlayerPrefs();
        SetPreferenceStringStore(PreferenceStringStore());
        ShutdownRuntime();
        RemoveHostAudioKit();
        RemoveHostPhysicsKit();
        RemoveHostOcclusionKit();
    }
    std::error_code ignored;
    if (!s_Player.dataHome.empty())
        fs::remove_all(s_Player.dataHome, ignored);
}

double Mean(double seconds, benchmark::IterationCount iterations)
{
    return iterations > 0 ? seconds / double(iterations) : 0;
}

void LevelZeroLoad(benchmark::State& state)
{
    if (!StartPlayer())
    {
        state.SkipWithError("the player did not start on the game's bundle");
        return;
    }
    double total = 0;
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFramesBetweenLoads; ++frame)
            Tick();
        s_LoadErrors = 0;
        const auto start = std::chrono::steady_clock::now();
        PreloadLevelOperation* operation = CreateLevelOperation(s_Player.levelPath, s_Player.sharedAssetsPath,
                                                                s_Player.levelIndex, kLoadSingleLevel, true);
        GetPreloadManager().WaitForAllOperations();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        operation->Release();
        state.SetIterationTime(seconds);
        total += seconds;
        if (s_LoadErrors != 0 || GetLoadedLevel() != 0 || Transform::FindActiveByPath(kLevelZeroObject) == nullptr)
        {
            const std::string why = s_LoadErrors != 0 ? "level 0 logged an error: " + s_FirstLoadError
                                                      : std::string("level 0 is not in after its load");
            state.SkipWithError(why.c_str());
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * s_Player.bytes));
    state.counters["MB"] = double(s_Player.bytes) / (1024.0 * 1024.0);
    s_Player.loadSeconds.push_back(Mean(total, state.iterations()));
}

// The reference's buffers are mapped pages of their own, touched once before timing, as the
// level-loading benchmark's are.
struct MappedBuffer
{
    explicit MappedBuffer(size_t size) : size(size)
    {
        void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data = pages == MAP_FAILED ? nullptr : static_cast<uint8_t*>(pages);
        if (data != nullptr)
            std::memset(data, 0, size);
    }
    ~MappedBuffer()
    {
        if (data != nullptr)
            munmap(data, size);
    }
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;
    uint8_t* data;
    size_t size;
};

void LevelZeroReadAndCopy(benchmark::State& state)
{
    if (!StartPlayer())
    {
        state.SkipWithError("the player did not start on the game's bundle");
        return;
    }
    MappedBuffer buffer(s_Player.bytes);
    MappedBuffer copy(s_Player.bytes);
    if (buffer.data == nullptr || copy.data == nullptr)
    {
        state.SkipWithError("no memory for the reference's buffers");
        return;
    }
    const std::string files[] = {DataFile(s_Player.levelPath).string(), DataFile(s_Player.sharedAssetsPath).string()};
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        size_t read = 0;
        for (const std::string& path : files)
        {
            FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr)
                continue;
            read += std::fread(buffer.data + read, 1, s_Player.bytes - read, file);
            std::fclose(file);
        }
        std::memcpy(copy.data, buffer.data, read);
        benchmark::DoNotOptimize(copy.data);
        benchmark::ClobberMemory();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        if (read != s_Player.bytes)
        {
            state.SkipWithError("level 0's files could not be read whole");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * s_Player.bytes));
    s_Player.readCopySeconds.push_back(Mean(total, state.iterations()));
}

BENCHMARK(LevelZeroLoad)->UseManualTime()->Iterations(kLoadsPerRepetition)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelZeroReadAndCopy)
    ->UseManualTime()
    ->Iterations(kLoadsPerRepetition)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.empty() ? 0 : values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
} // namespace

int main(int argc, char** argv)
{
    const int status = bench::RunBenchmarksWithRatios(
        argc, argv, {{"AfterOneDesignValue", "FullBuild", 0.10}, {"LevelZeroLoad", "LevelZeroReadAndCopy", 0}});
    const double load = Median(s_Player.loadSeconds);
    const double readCopy = Median(s_Player.readCopySeconds);
    if (load > 0 && readCopy > 0)
    {
        const double megabytes = double(s_Player.bytes) / (1024.0 * 1024.0);
        std::printf("level 0 (%s and %s, %.2f MB), medians of %zu and %zu repetitions: load %.1f MB/s, read+copy "
                    "%.1f MB/s, ratio %.3f\n",
                    s_Player.levelPath.c_str(), s_Player.sharedAssetsPath.c_str(), megabytes,
                    s_Player.loadSeconds.size(), s_Player.readCopySeconds.size(), megabytes / load,
                    megabytes / readCopy, readCopy / load);
    }
    StopPlayer();
    return status;
}
