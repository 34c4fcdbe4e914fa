#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <cstdio>
#include <string>

namespace
{
bool Build(const std::string& projectPath, const std::string& outputFolder)
{
    ProjectDescription project;
    std::string errorText;
    if (!ReadProjectDescription(projectPath, project, errorText))
    {
        fprintf(stderr, "vorta-data-builder: %s\n", errorText.c_str());
        return false;
    }
    DataBuilder builder;
    if (!builder.CreateObjects(project) || !builder.WriteFiles(outputFolder))
        return false;
    size_t objects = 0;
    for (const BuiltFile& file : builder.GetFiles())
        objects += file.objects.size();
    PrintConsole("vorta-data-builder: wrote %zu files with %zu objects to %s\n", builder.GetFiles().size(), objects,
                 outputFolder.c_str());
    return true;
}
} // namespace

int RunDataBuilder(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: vorta-data-builder <project file> <output folder>\n"
                        "Builds the player's Data folder from a project description (JSON).\n");
        return 2;
    }
    RecordMainThread();
    MemoryManager& memoryManager = GetMemoryManager();
    memoryManager.SetupThreadTempAllocatorDefault();
    RunStartupCallbacks();
    InitializeEngine();
    InitializeEngineGraphics();

    const bool built = Build(argv[1], argv[2]);

    CleanupEngine();
    RunShutdownCallbacks();
    memoryManager.RunFrameMaintenance(true);
    memoryManager.ReleaseThreadTempAllocatorCurrent();
    return built ? 0 : 1;
}
