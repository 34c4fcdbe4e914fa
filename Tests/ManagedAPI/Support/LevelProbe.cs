using System.Runtime.CompilerServices;
using VortaEngine;

namespace VortaEngineTests
{
    // Test-only internal calls: a build of levels in a temporary Data folder, survivors of single
    // loads and time for the loading thread.
    public static class LevelProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InstallLevels(string[] scenePaths);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void KeepAcrossLoads(Object target);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Pause(float seconds);

        // Frames, with a pause for the loading thread after each, until the condition holds; false
        // when it still does not after the limit.
        public static bool RunFramesUntil(System.Func<bool> condition, int limit = 3000)
        {
            for (int frame = 0; frame < limit; frame++)
            {
                if (condition())
                    return true;
                BehaviourProbe.RunFrames(1);
                Pause(0.001f);
            }
            return condition();
        }
    }
}
