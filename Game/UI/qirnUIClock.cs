using System.Diagnostics;
using VortaEngine;

// The UI's frame time: it keeps running while the game's time scale is zero. The pointer
// manager advances it once per frame; without a manager it keeps its last value.
public static class qirnUIClock
{
    // Longest frame the clock hands out while the game is paused.
    const float kMaxPausedFrame = 0.06666667f;

    // Real time is read in double precision from a stopwatch started at Reset: the engine's
    // float real-time clock resolves only tens of milliseconds after days of uptime.
    static readonly Stopwatch s_Watch = new Stopwatch();
    // Replaces the stopwatch as the source of real seconds: tests step the clock exactly with it.
    internal static System.Func<double> realTimeSource;
    static double previousRealTime;
    static float frameTime = 1.0f / 60.0f;

    public static float FrameTime { get { return frameTime; } }

    public static void Reset()
    {
        s_Watch.Reset();
        s_Watch.Start();
        previousRealTime = RealSeconds();
        frameTime = Time.maximumDeltaTime;
    }

    public static void Tick()
    {
        if (!s_Watch.IsRunning)
            s_Watch.Start();
        double now = RealSeconds();
        float scale = Time.timeScale;
        if (scale < 0.001f)
            frameTime = Mathf.Min(kMaxPausedFrame, (float)(now - previousRealTime));
        else
            frameTime = Time.deltaTime / scale;
        previousRealTime = now;
    }

    // Real seconds since the clock was reset, in double precision.
    internal static double RealSeconds()
    {
        return realTimeSource != null ? realTimeSource() : s_Watch.Elapsed.TotalSeconds;
    }
}
