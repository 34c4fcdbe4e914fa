/*
 * Puts a failing check in place of the installed device check, then confirms that graphics startup
 * returns false and logs the reason that check gave.
 */
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/Player.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

TEST(GPUCheckTest, GraphicsStartupStopsWithTheReasonWhenTheDeviceCannotRunTheEngine)
{
    EngineSubsystemHooks& hooks = GetEngineSubsystemHooks();
    // The graphics-device module installs the real check; every OpenGL ES 2.0 device passes it.
    ASSERT_NE(hooks.getGPUUnsupportedReason, nullptr);
    EXPECT_EQ(hooks.getGPUUnsupportedReason(), "");

    // The hook table is shared, so the installed check is put back before the log is compared; a
    // later graphics startup would otherwise still be refused.
    const EngineSubsystemHooks::GPUCheck installed = hooks.getGPUUnsupportedReason;
    hooks.getGPUUnsupportedReason = [] { return std::string("no fragment programs"); };
    LogCapture console;
    EXPECT_FALSE(PlayerInitEngineGraphics());
    hooks.getGPUUnsupportedReason = installed;
    EXPECT_EQ(console.Text(), "PlayerInitEngineGraphics: GPU not supported; no fragment programs\n");
}
