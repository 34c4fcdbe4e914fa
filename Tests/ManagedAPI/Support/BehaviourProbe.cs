using System.Runtime.CompilerServices;
using VortaEngine;

namespace VortaEngineTests
{
    // Test-only internal calls: script components on fresh game objects, and frames of the
    // script passes.
    public static class BehaviourProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern MonoBehaviour AddScript(string className);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetGameObjectActive(MonoBehaviour behaviour, bool active);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyGameObject(MonoBehaviour behaviour);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ResetFrames();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RunFrames(int count);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ProcessQueuedCoroutineReleases();
        // Time.realtimeSinceStartup reads the given seconds from now on, until ReleaseRealTime
        // gives the host clock back (after which real time since start-up is not continuous).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetRealTime(double seconds);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ReleaseRealTime();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Log(string text);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LogError(string text);

        public static T Add<T>() where T : MonoBehaviour
        {
            ResetFrames();
            return (T)AddScript(typeof(T).Name);
        }
    }
}
