/*
 * Checks how the shading module's process-wide state is set up, registered for engine shutdown and
 * released. Each test first brings the state it checks to a known point, because the tag and
 * keyword tables and the globals outlive a single test.
 */
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderLanguageGlobals.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Shading/ShadingModule.h"

#include <gtest/gtest.h>

TEST(ShadingModuleTest, TheNameTablesAreEmptiedAtEngineShutdown)
{
    RegisterShadingModule();
    // The second registration must not add an entry; the count below expects one.
    RegisterShadingModule();
    const StartupShutdownCallbackTable& table = GetStartupShutdownCallbacks();
    int found = 0;
    for (int i = 0; i < table.GetCount(); ++i)
        if (table.GetEntry(i).shutdown == Glyphon::ClearTagsAndNames)
        {
            ++found;
            EXPECT_EQ(table.GetEntry(i).order, 0);
        }
    EXPECT_EQ(found, 1);

    // One name in each table first, so that indices 0 and 19 below can only come from emptied
    // tables.
    Glyphon::GetShaderTagID("SomeTag");
    GetShaderKeywordIndex("SOME_KEYWORD");
    Glyphon::ClearTagsAndNames();
    EXPECT_EQ(Glyphon::GetShaderTagID("Another"), 0);
    EXPECT_EQ(GetShaderKeywordIndex("ANOTHER_KEYWORD"), 19);
}

TEST(ShadingModuleTest, GlobalsAreSetUpOnceAndReleasedAtCleanup)
{
    Glyphon::CleanupGlobals();
    // Set while the globals are released, to show that the setup overwrites it with the default.
    Glyphon::SetGlobalMaximumLOD(5);
    Glyphon::InitializeGlobals();
    EXPECT_EQ(Glyphon::GetGlobalMaximumLOD(), 2147483647);
    Glyphon::SetGlobalMaximumLOD(5);
    Glyphon::InitializeGlobals(); // already set up: nothing changes
    EXPECT_EQ(Glyphon::GetGlobalMaximumLOD(), 5);

    Glyphon::GetGlobalPropertySheet().SetFloat(1, 2.0f);
    Glyphon::SetCurrentShaderName("Some/Shader");
    Glyphon::GetShaderTagID("TagBeforeCleanup");
    Glyphon::CleanupGlobals();
    // The sheet can still be asked for after cleanup, but its values are gone.
    EXPECT_EQ(Glyphon::GetGlobalPropertySheet().FindFloat(1), nullptr);
    EXPECT_EQ(Glyphon::GetCurrentShaderName(), "");
    EXPECT_EQ(Glyphon::GetShaderTagID("TagAfterCleanup"), 0);
    Glyphon::InitializeGlobals();
    EXPECT_EQ(Glyphon::GetGlobalMaximumLOD(), 2147483647);
}
