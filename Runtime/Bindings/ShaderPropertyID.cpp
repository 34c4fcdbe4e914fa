/*
 * Turns a managed string into a shader property ID, avoiding a heap string for short ASCII names.
 */
#include "Runtime/Bindings/ShaderPropertyID.h"

#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <mono/metadata/object.h>

#include <string>

namespace
{
constexpr size_t kStackNameBytes = 256;
} // namespace

int ScriptingStringToShaderPropertyID(MonoString* name, bool* outUsedStackPath)
{
    if (outUsedStackPath != nullptr)
        *outUsedStackPath = false;
    if (name == nullptr)
        return -1;
    const size_t length = static_cast<size_t>(mono_string_length(name));
    const uint16_t* units = mono_string_chars(name);
    char buffer[kStackNameBytes];
    // The strict comparison leaves room for the terminator: 255 units and a closing zero fill the
    // 256 bytes, while 256 units take the string path.
    if (length < kStackNameBytes && NarrowUTF16Ascii(buffer, units, length))
    {
        buffer[length] = '\0';
        if (outUsedStackPath != nullptr)
            *outUsedStackPath = true;
        return FastPropertyName(buffer).index;
    }
    const std::string utf8 = ScriptingStringToUTF8(name);
    return FastPropertyName(utf8.c_str()).index;
}
