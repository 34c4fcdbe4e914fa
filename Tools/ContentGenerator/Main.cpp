/*
 * Turns the command line into a seed, a folder, a job count and an art-only choice, then hands
 * them to WriteGeneratedContent. Bad arguments are only noted while parsing, and one check
 * afterwards answers them with the usage text before anything is generated.
 */
#include "Platform/Host/EngineHostServices.h"
#include "Tools/ContentGenerator/ContentGenerator.h"
#include "Tools/DataBuilder/BuildJobs.h"
#include "Tools/ToolUsage.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// vorta-content-generator [--jobs <count>] <seed> <folder> [--art-only]: the project's generated
// art, sounds and contact sheet.
int main(int argc, char** argv)
{
    char usageText[512];
    std::snprintf(usageText, sizeof(usageText),
                  "usage: vorta-content-generator [--jobs <count>] <seed> <folder> [--art-only]\n"
                  "Draws the project's art into <folder>/Art (with ContactSheet.png) and synthesises its\n"
                  "sounds into <folder>/Sounds and <folder>/Music; the same seed gives the same files,\n"
                  "whatever the job count (1 to %d; by default one for each processor it may run on).\n",
                  BuildJobs::kMaxJobCount);
    if (AsksForToolHelp(argc, argv))
        return AnswerWithToolUsage(usageText, true);
    InstallEngineHostServices();
    std::vector<std::string> arguments;
    int jobCount = DefaultBuildJobCount();
    bool usage = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // Taken before the flag test below, which could otherwise count it as an unknown flag.
        if (argument == "--art-only")
        {
            arguments.push_back(argument);
            continue;
        }
        if (argument != "--jobs")
        {
            usage = usage || IsToolFlag(argument);
            arguments.push_back(argument);
            continue;
        }
        // Testing for a last argument first keeps ++i from stepping past the end; the increment
        // also skips the count, so it never lands among the positional arguments.
        usage = usage || i + 1 == argc || !ParseBuildJobCount(argv[++i], jobCount);
    }
    char* end = nullptr;
    // Position matters: "7 out --art-only" passes, "--art-only 7 out" gets the usage text.
    const bool artOnly = arguments.size() == 3 && arguments[2] == "--art-only";
    const unsigned long long seed =
        arguments.size() == 2 || artOnly ? std::strtoull(arguments[0].c_str(), &end, 10) : 0;
    // The size tests must come first: with any other count, end is still null and arguments may be
    // empty. For "12x", end stops at the x, so the seed is refused.
    if (usage || (arguments.size() != 2 && !artOnly) || end == arguments[0].c_str() || *end != '\0')
        return AnswerWithToolUsage(usageText, false);
    const BuildJobs jobs(jobCount);
    std::string error;
    if (!WriteGeneratedContent(arguments[1], seed, !artOnly, error, &jobs))
    {
        std::fprintf(stderr, "vorta-content-generator: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
