using System;
using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // Test-only internal calls: the host's device services driven as a user and the platform
    // would drive them.
    public static class DeviceServicesProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Ticks(int count);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ApplyScreenRequests();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int LoadedQualityLevel();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetClock(double secondsSince2001);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetScreenSize(int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool Type(string text);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool Key(int keyCode);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string PlayKeyboardScript(string script);
        // The last opened keyboard's request: "multiline secure text" (flags 0 or 1).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string KeyboardRequest();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool Touch(int phase);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int PauseState();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetBundleFolder(string folder);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetMovieTicks(int ticks);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string MovieLocation();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int MovieControlStyle();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void LeaveApplication();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int MovieBackgroundByte(int channel);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Vibrations();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ActivityIndicatorStyle();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetAdLoadTicks(int ticks);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetInterstitialsAvailable(bool available);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool TapBanner(IntPtr banner, bool leavesApplication);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FinishBannerAction(IntPtr banner);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CloseInterstitial(IntPtr ad);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int BannerCount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DeliverPlatformEvents();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Push(string alert, int badge, string key, int small, long big);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetRegistrationError(string error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ControlGroupProcessorLimit();

        // The native handle a managed ad object keeps in its private field.
        public static IntPtr Handle(object ad, string field)
        {
            return (IntPtr)ad.GetType().GetField(field, System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(ad);
        }
    }
}
