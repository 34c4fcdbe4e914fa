#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Shading/ShadingModule.h"

#include <gtest/gtest.h>

TEST(ShadingModuleTest, TheNameTablesAreEmptiedAtEngineShutdown)
{
    RegisterShadingModule();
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

    Glyphon::GetShaderTagID("SomeTag");
    GetShaderKeywordIndex("SOME_KEYWORD");
    Glyphon::ClearTagsAndNames();
    EXPECT_EQ(Glyphon::GetShaderTagID("Another"), 0);
    EXPECT_EQ(GetShaderKeywordIndex("ANOTHER_KEYWORD"), 19);
}
