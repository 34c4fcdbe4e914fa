// Keyboard-script text of any shape: the parser must refuse it with a message or accept it, and
// an accepted script must play every frame into a shown keyboard without fault.

#include "Platform/Host/OnScreenKeyboard.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KeyboardScript script;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!script.Parse(text, "fuzz", error))
    {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    OnScreenKeyboard keyboard;
    OnScreenKeyboard::Request request;
    request.multiline = size % 2 == 0;
    keyboard.Show(request);
    const int lastFrame = script.GetActions().empty() ? 0 : script.GetActions().back().frame;
    for (int frame = 0; frame <= lastFrame && frame < 1000; ++frame)
    {
        script.PlayFrame(frame, keyboard);
        if (!keyboard.IsActive())
            keyboard.Show(request);
    }
    script.PlayFrame(lastFrame, keyboard);
    (void)keyboard.GetText();
    return 0;
}
