using System.Runtime.CompilerServices;

namespace VortaEngine
{
    public enum FullScreenMovieControlMode
    {
        Full = 0,
        Minimal = 1,
        CancelOnInput = 2,
        Hidden = 3,
    }

    public enum FullScreenMovieScalingMode
    {
        None = 0,
        AspectFit = 1,
        AspectFill = 2,
        Fill = 3,
    }

    // The handheld's remaining services: full-screen movies, vibration, the display buffer's
    // depth and the activity indicator.
    public sealed class Handheld
    {
        public Handheld() {}

        // False when no movie played (an empty path, one playing already, a file that is not there).
        public static bool PlayFullScreenMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode,
                                               FullScreenMovieScalingMode scalingMode)
        {
            return INTERNAL_CALL_PlayFullScreenMovie(path, ref bgColor, controlMode, scalingMode);
        }

        public static bool PlayFullScreenMovie(string path, Color bgColor, FullScreenMovieControlMode controlMode)
        {
            return PlayFullScreenMovie(path, bgColor, controlMode, FullScreenMovieScalingMode.AspectFit);
        }

        public static bool PlayFullScreenMovie(string path, Color bgColor)
        {
            return PlayFullScreenMovie(path, bgColor, FullScreenMovieControlMode.Full, FullScreenMovieScalingMode.AspectFit);
        }

        public static bool PlayFullScreenMovie(string path)
        {
            return PlayFullScreenMovie(path, new Color(0.0f, 0.0f, 0.0f, 1.0f), FullScreenMovieControlMode.Full,
                                       FullScreenMovieScalingMode.AspectFit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_PlayFullScreenMovie(string path, ref Color bgColor, FullScreenMovieControlMode controlMode,
                                                                     FullScreenMovieScalingMode scalingMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Vibrate();

        public static extern bool use32BitDisplayBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // A negative style shows no indicator; 0, 1 and 2 are large white, white and grey.
        public static void SetActivityIndicatorStyle(int style)
        {
            SetActivityIndicatorStyleImpl(style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void SetActivityIndicatorStyleImpl(int style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetActivityIndicatorStyle();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartActivityIndicator();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopActivityIndicator();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearShaderCache();
    }

    // Older names of the movie and vibration services; the movie calls return nothing.
    public sealed class iPhoneUtils
    {
        public iPhoneUtils() {}

        public static void PlayMovie(string path, Color bgColor, int controlMode, int scalingMode)
        {
            INTERNAL_CALL_PlayMovie(path, ref bgColor, controlMode, scalingMode);
        }

        public static void PlayMovie(string path, Color bgColor, int controlMode)
        {
            PlayMovie(path, bgColor, controlMode, 1);
        }

        public static void PlayMovie(string path, Color bgColor)
        {
            PlayMovie(path, bgColor, 0, 1);
        }

        public static void PlayMovieURL(string url, Color bgColor, int controlMode, int scalingMode)
        {
            INTERNAL_CALL_PlayMovieURL(url, ref bgColor, controlMode, scalingMode);
        }

        public static void PlayMovieURL(string url, Color bgColor, int controlMode)
        {
            PlayMovieURL(url, bgColor, controlMode, 1);
        }

        public static void PlayMovieURL(string url, Color bgColor)
        {
            PlayMovieURL(url, bgColor, 0, 1);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_PlayMovie(string path, ref Color bgColor, int controlMode, int scalingMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_PlayMovieURL(string url, ref Color bgColor, int controlMode, int scalingMode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Vibrate();
    }
}
