// vorta-shader-tool check [--caps gles20|reduced] FILE...
#include "Tools/ShaderTool/ShaderCheck.h"
#include "Tools/ToolUsage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Exits with 0 when the check passes, 1 when a shader fails it and 2 for an unknown capability
// name.
int main(int argc, char** argv)
{
    const char* usage = "usage: vorta-shader-tool check [--caps gles20|reduced] FILE...\n";
    if (AsksForToolHelp(argc, argv))
        return AnswerWithToolUsage(usage, true);
    if (argc < 2 || std::strcmp(argv[1], "check") != 0)
        return AnswerWithToolUsage(usage, false);
    DeviceCapabilities caps;
    // The default record is in place before the arguments are read. A later --caps replaces it
    // whole, so the last one given counts for all files, even those named before it.
    ShaderCapsByName("gles20", caps);
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--caps") == 0)
        {
            if (i + 1 >= argc || !ShaderCapsByName(argv[i + 1], caps))
            {
                std::fprintf(stderr, "unknown capability record '%s' (gles20 or reduced)\n",
                             i + 1 < argc ? argv[i + 1] : "");
                return 2;
            }
            ++i;
            continue;
        }
        // This test comes after --caps has been handled, so it sees just the remaining flags.
        if (IsToolFlag(argv[i]))
            return AnswerWithToolUsage(usage, false);
        files.push_back(argv[i]);
    }
    if (files.empty())
        return AnswerWithToolUsage(usage, false);
    // CheckShaderFiles takes no capability record, so the global one must be set before it is
    // called.
    GetGraphicsCaps() = caps;
    std::string report;
    const bool ok = CheckShaderFiles(files, report);
    std::fputs(report.c_str(), stdout);
    return ok ? 0 : 1;
}
