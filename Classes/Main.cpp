#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"

int main(int argc, char** argv)
{
    RecordMainThread();
    PrintConsole("Vorta player: runtime foundation up\n");
    PrintConsole("Vorta player: shut down\n");
    return 0;
}
