#include "Tools/ContentGenerator/ContentGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// vorta-content-generator <seed> <folder> [--art-only]: the project's generated art, sounds and
// contact sheet.
int main(int argc, char** argv)
{
    char* end = nullptr;
    const bool artOnly = argc == 4 && std::string(argv[3]) == "--art-only";
    const unsigned long long seed = argc == 3 || artOnly ? std::strtoull(argv[1], &end, 10) : 0;
    if ((argc != 3 && !artOnly) || end == argv[1] || *end != '\0')
    {
        std::fprintf(stderr, "usage: vorta-content-generator <seed> <folder> [--art-only]\n"
                             "Draws the project's art into <folder>/Art (with ContactSheet.png) and synthesises its\n"
                             "sounds into <folder>/Sounds and <folder>/Music; the same seed gives the same files.\n");
        return 2;
    }
    std::string error;
    if (!WriteGeneratedContent(argv[2], seed, !artOnly, error))
    {
        std::fprintf(stderr, "vorta-content-generator: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
