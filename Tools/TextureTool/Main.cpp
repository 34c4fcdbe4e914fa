/*
 * Hands the arguments after the program name to RunTextureTool as strings.
 */
#include "Tools/TextureTool/TextureToolCommands.h"

int main(int argc, char** argv)
{
    return RunTextureTool(std::vector<std::string>(argv + 1, argv + argc));
}
