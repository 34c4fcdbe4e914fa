// A full Data build from an empty cache of generated content the size of the game's (two scenes,
// 100 prefabs, eight atlases of one 2048 x 2048 page each, three bitmap fonts, forty sounds and
// three music loops held as Ogg Vorbis, a design file whose values ten prefabs take) against
// incremental builds after one sprite image, one sound, one prefab field or one design value
// changed, each the data builder's own command line run as a process, as CMake and ./run.sh run it.
#include "Tests/Support/BuildPaths.h"
#include "Tools/ContentGenerator/ContentGenerator.h"
#include "Tools/DataBuilder/SoundConversion.h"

#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
} // namespace

BENCHMARK_MAIN();
