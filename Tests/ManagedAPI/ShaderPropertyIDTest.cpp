// Managed property names to shader property IDs, on the real runtime's strings.

#include "Runtime/Bindings/ShaderPropertyID.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ShaderPropertyIDTest, ShortAsciiNamesTakeTheStackAndTheRestUTF8WithTheSameIDs)
{
    // The limit lies between 255 and 256 characters. The "_Farbe" name is short enough but leaves
    // the stack path because of its two bytes above 0x7F.
    const struct
    {
        std::string utf8;
        bool stack;
    } cases[] = {
        {"_MainTex", true},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        {std::string(300, 'b'), false},
        {"_Farbe\xC3\xA4", false},
        {"", true},
    };
    for (const auto& c : cases)
    {
        MonoString* name = NewScriptingStringWithLength(c.utf8.data(), c.utf8.size());
        ASSERT_NE(name, nullptr);
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails the check.
        bool stack = !c.stack;
        const int id = ScriptingStringToShaderPropertyID(name, &stack);
        EXPECT_EQ(stack, c.stack) << c.utf8.size();
        EXPECT_EQ(id, FastPropertyName(c.utf8.c_str()).index) << c.utf8.size();
        EXPECT_EQ(ScriptingStringToShaderPropertyID(name), id) << "the same name again";
    }
    bool stack = true;
    // A null name gives -1 and must also clear the flag, which is therefore preset to true.
    EXPECT_EQ(ScriptingStringToShaderPropertyID(nullptr, &stack), -1);
    EXPECT_FALSE(stack);
    // Two long names of the same letter, one character apart, must not be cut or merged into one
    // ID.
    EXPECT_NE(ScriptingStringToShaderPropertyID(NewScriptingString(std::string(255, 'a').c_str())),
              ScriptingStringToShaderPropertyID(NewScriptingString(std::string(254, 'a').c_str())));
}
} // namespace
