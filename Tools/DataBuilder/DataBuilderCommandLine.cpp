/*
 * Runs one build of the player's Data folder from the command line: words are sorted into options
 * and positional arguments, the project description is read, the engine is started, and a
 * DataBuilder makes the objects and writes the files. RunDataBuilder calls the engine's start and
 * stop as a pair around Build, and sets up the memory manager before them and winds it down after
 * them. The exit code is 0 for a finished build, 1 for a failed one and 2 for a bad job count.
 */
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/ToolUsage.h"

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

// Modules are registered and the startup callbacks run before the scripting runtime and the engine
// start; an empty folder skips the runtime altogether. A false return may leave part of this
// started, and the caller still calls StopDataBuilderEngine.
bool StartDataBuilderEngine(const std::string& assemblyFolder)
{
    RegisterModules();
    RunStartupCallbacks();
    if (!assemblyFolder.empty())
    {
        const std::string managedFolder = JoinPathComponents(assemblyFolder, "Managed");
        // The script manager reads "Managed/<assembly>" against the base folder, as the player
        // reads it against its Data folder.
        SetBaseFolder(assemblyFolder);
        VORTA_FAIL_COND_V(!InitializeScriptingRuntime({managedFolder}, managedFolder), false,
                          "The managed runtime could not start with the assemblies in %s", managedFolder.c_str());
    }
    return InitializeEngine() && InitializeEngineGraphics();
}

void StopDataBuilderEngine()
{
    // The reverse of the start: the engine goes first, then the managed runtime, then the
    // callbacks.
    CleanupEngine();
    CleanupScriptingRuntime();
    RunShutdownCallbacks();
}

namespace
{
// The folders as absolute paths, so that a relative one means the same in every use: the base
// folder the script manager resolves against is not the working folder.
std::string AbsoluteFolder(const char* folder)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // A path that cannot be made absolute is used as given instead of throwing. Normalising works
    // on the text alone: "/work/../out" becomes "/out" without a look at the disk.
    return error ? std::string(folder) : absolute.lexically_normal().string();
}

bool Build(const ProjectDescription& project, const std::string& outputFolder, const std::string& cacheFolder,
           int jobCount)
{
    // Declared before the builder, which is given its address, so that it is destroyed after the
    // builder.
    const BuildJobs jobs(jobCount);
    DataBuilder builder;
    builder.SetCacheFolder(cacheFolder);
    builder.SetJobs(&jobs);
    if (!builder.CreateObjects(project) || !builder.WriteFiles(outputFolder))
        return false;
    size_t objects = 0;
    for (const BuiltFile& file : builder.GetFiles())
        objects += file.objects.size();
    for (const std::string& report : builder.GetReports())
        PrintConsole("vorta-data-builder: %s\n", report.c_str());
    if (!cacheFolder.empty())
        PrintConsole("vorta-data-builder: %zu atlases, fonts and sounds made, %zu taken from %s\n",
                     builder.GetCache().GetMisses(), builder.GetCache().GetHits(), cacheFolder.c_str());
    // The counts are unsigned, hence the test before subtracting: 5 files with 2 written give 3
    // unchanged, and more written than listed gives 0 rather than a huge number.
    PrintConsole("vorta-data-builder: %zu files with %zu objects in %s (%zu written, %zu unchanged)\n",
                 builder.GetFiles().size(), objects, outputFolder.c_str(), builder.GetFilesWritten(),
                 builder.GetFilesWritten() <= builder.GetFiles().size()
                     ? builder.GetFiles().size() - builder.GetFilesWritten()
                     : 0);
    return true;
}
} // namespace

int RunDataBuilder(int argc, char** argv)
{
    char usageText[1024];
    snprintf(usageText, sizeof(usageText),
             "usage: vorta-data-builder [--cache <folder>] [--jobs <count>] <project file> <output folder> "
             "[<folder holding Managed>]\n"
             "Builds the player's Data folder from a project description (JSON). The game's script\n"
             "assemblies are read from <output folder>/Managed unless another folder is given. Packed\n"
             "atlases and baked fonts are kept in the cache folder and taken from it while their inputs\n"
             "are unchanged. Atlases, bitmap fonts and encoded sounds are made by <count> jobs side by\n"
             "side (by default one for each processor the builder may run on, here %d); the Data folder\n"
             "is the same whatever the count.\n",
             DefaultBuildJobCount());
    if (AsksForToolHelp(argc, argv))
        return AnswerWithToolUsage(usageText, true);
    // "--cache <folder>" and "--jobs <count>" may stand anywhere; the rest are the positional
    // arguments.
    std::vector<const char*> arguments;
    std::string cacheFolder;
    int jobCount = DefaultBuildJobCount();
    bool usage = false;
    // "--jobs 4 game.json out" leaves jobCount at 4 and two positional arguments. An option as the
    // last word has no value, which ends in the usage answer after the loop.
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--cache" || option == "--jobs")
        {
            usage = usage || i + 1 == argc;
            if (i + 1 == argc)
                continue;
            const char* value = argv[++i];
            if (option == "--cache")
                cacheFolder = AbsoluteFolder(value);
            else if (!ParseBuildJobCount(value, jobCount))
            {
                fprintf(stderr, "vorta-data-builder: --jobs takes a count from 1 to %d, not \"%s\"\n",
                        BuildJobs::kMaxJobCount, value);
                return 2;
            }
        }
        else
        {
            usage = usage || IsToolFlag(option);
            arguments.push_back(argv[i]);
        }
    }
    if (usage || (arguments.size() != 2 && arguments.size() != 3))
        return AnswerWithToolUsage(usageText, false);
    RecordMainThread();
    MemoryManager& memoryManager = GetMemoryManager();
    memoryManager.SetupThreadTempAllocatorDefault();

    // The inner block ends the life of the project and its strings before the memory manager's
    // last maintenance.
    bool built = false;
    {
        ProjectDescription project;
        std::string errorText;
        if (!ReadProjectDescription(arguments[0], project, errorText))
        {
            fprintf(stderr, "vorta-data-builder: %s\n", errorText.c_str());
        }
        else
        {
            const std::string outputFolder = AbsoluteFolder(arguments[1]);
            // An empty folder stands for a project without script assemblies, so the managed
            // runtime is not started. Otherwise the third argument wins, and with two arguments
            // Managed is looked for in the output folder.
            const std::string assemblyFolder = project.scriptAssemblies.empty() ? std::string()
                                               : arguments.size() == 3       ? AbsoluteFolder(arguments[2])
                                                                             : outputFolder;
            if (StartDataBuilderEngine(assemblyFolder))
                built = Build(project, outputFolder, cacheFolder, jobCount);
            // Runs after a failed start too, but not when the description could not be read, since
            // nothing was started then.
            StopDataBuilderEngine();
        }
    }
    memoryManager.RunFrameMaintenance(true);
    memoryManager.ReleaseThreadTempAllocatorCurrent();
    return built ? 0 : 1;
}
