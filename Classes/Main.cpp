#include "Classes/HostApplication.h"
#include "Classes/HostAudioKit.h"
#include "Classes/HostNetKit.h"
#include "Classes/HostWebTransfers.h"
#include "Classes/HostCommandLine.h"
#include "Classes/HostConsole.h"
#include "Classes/HostFontFolders.h"
#include "Classes/HostOcclusionKit.h"
#include "Classes/HostSubstanceKit.h"
#include "Classes/HostPhysicsKit.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Host/EngineHostServices.h"
#include "Platform/Host/HeapPages.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/TerminationSignals.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Modules/RegisterModules.h"

#include <cstdio>
#include <string>
#include <vector>

// The player (see Classes/HostCommandLine.h for its flags): with a display it opens a window
// and runs until the window is closed; without one, or with -batchmode, it runs headless for
// "-frames N" display-link ticks after its two start-up frames and quits.
int main(int argc, char** argv)
{
    // Before anything starts: the usage is all a request for it prints.
    {
        HostOptions options;
        std::vector<std::string> problems;
        ParseHostCommandLine(argc, argv, options, problems);
        if (options.help)
        {
            std::fputs(HostCommandLineUsage().c_str(), stdout);
            return 0;
        }
    }
    // First, so that no library installs handlers of its own for these signals before.
    InstallTerminationSignalHandlers();
    RouteConsoleToSystemLogUnlessFile(stdout);
    InstallEngineHostServices();
    RegisterModules();
    InstallHostOcclusionKit();
    InstallHostSubstanceKit();
    InstallHostPhysicsKit();
    InstallHostNetKit();
    InstallHostWebTransfers();
    InstallHostFontFolders();
    StartupRuntime();
    // A level's objects are made by the end of its load: from then on every frame walks them.
    GlobalCallbacks::Get().didLoadLevel.Register(BackHeapWithLargePagesNow);
    SetupCommandLine(argc, argv);
    int status = 0;
    // Scoped, so that everything is freed before the runtime shuts its memory manager down.
    {
        HostOptions options;
        std::vector<std::string> problems;
        ParseHostCommandLine(argc, argv, options, problems);
        for (const std::string& problem : problems)
            PrintConsole("%s\n", problem.c_str());
        if (!options.bundle.empty())
            SetBundleFolder(options.bundle);
        SetPreferenceStringStore(HostPreferences::MakePreferenceStringStore());
        InstallHostAudioKit(HostAudioOutputFor(options));

        HostApplication application(options);
        status = application.Run();
    }
    HostPreferences::SynchronizePlayerPrefs();
    // Frees the entries before the runtime shuts its memory manager down.
    HostPreferences::ReloadPlayerPrefs();
    SetPreferenceStringStore(PreferenceStringStore());
    ShutdownRuntime();
    RemoveHostAudioKit();
    RemoveHostNetKit();
    RemoveHostWebTransfers();
    RemoveHostPhysicsKit();
    RemoveHostOcclusionKit();
    RemoveHostSubstanceKit();
    return status;
}
