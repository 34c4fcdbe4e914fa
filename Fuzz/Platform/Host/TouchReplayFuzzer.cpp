// Touch-replay text of any shape: the parser must refuse it with a message or accept it, and an
// accepted replay must play back every frame through the touch table without fault.

#include "Platform/Host/TouchReplay.h"
#include "Platform/Host/TouchTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TouchReplay replay;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!replay.Parse(text, "fuzz", error))
    {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    TouchTable table;
    table.Init();
    table.SetMainViewSize(240.0F, 160.0F);
    table.SetScreenSize(480.0F, 320.0F);
    const int lastFrame = replay.GetEvents().empty() ? 0 : replay.GetEvents().back().frame;
    // Replays name their frames; a huge frame number is played as far as a short session goes.
    std::vector<PlatformTouch> changed;
    std::vector<uintptr_t> all;
    for (int frame = 0; frame <= lastFrame && frame < 4096; ++frame)
    {
        replay.EventsForFrame(frame, changed, all);
        if (!changed.empty())
            table.ProcessTouches(changed.data(), changed.size(), all.data(), all.size());
        table.AdvanceFrame();
        TouchRecord record;
        for (int i = 0; i < table.GetTouchCount(); ++i)
            if (!table.GetTouch(i, record))
                __builtin_trap();
    }
    return 0;
}
