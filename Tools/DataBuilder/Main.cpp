#include "Tools/DataBuilder/DataBuilder.h"

int main(int argc, char** argv)
{
    return RunDataBuilder(argc, argv);
}
