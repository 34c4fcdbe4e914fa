using System;
using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only internal calls registered by the managed test host.
    internal static class NativeProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GuardsDestroyed();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int RaiseNullReferenceNoMessage();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RaiseVortaException(string message);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RaiseArgumentExceptionRepeated(string piece, int count);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RaiseIndexOutOfRange(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RaiseSecurity();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RaiseSystem(string klass);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern IntPtr CheckNotNull(IntPtr value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int BoolToInt(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsPositive(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int DisplayLinkFrameInterval();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string RoundTripString(string text);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StartConsoleCapture();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string StopConsoleCapture();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string CacheRootFolder();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.Object CreateNamedObject(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.Object HandleByInstanceID(int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string NativeName(int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyNative(int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void MarkStored(int instanceID, bool stored);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.Component CreateDetachedComponent(string className);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsBehaviourEnabled(VortaEngine.Component behaviour);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RunDelayedCalls();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object ArrayElement(object[] array, int index);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsKeptAcrossLevelLoads(int instanceID);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int LevelLoadSurvivorCount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TakeScreenshotRequest();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InstallBuildSettings(string[] scenePaths);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InstallPlayerSettings(string srcValue, string absoluteURL);
        // Player settings in that colour space (0 gamma, 1 linear) on a device able to render it.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InstallColorSpace(int colorSpace);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RemoveSettings();
        // The project's sorting layers by name and ID (0: the default layer); empty arrays leave the default only.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetSortingLayers(string[] names, int[] ids);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RegisterBuiltinResource(int localFileID, VortaEngine.Object target);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int PlayerPauseState();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetPlayerPauseState(int state);
    }
}
