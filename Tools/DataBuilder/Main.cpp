/*
 * Installs the host services, then returns the builder's exit code.
 */
#include "Platform/Host/EngineHostServices.h"
#include "Tools/DataBuilder/DataBuilder.h"

int main(int argc, char** argv)
{
    InstallEngineHostServices();
    return RunDataBuilder(argc, argv);
}
