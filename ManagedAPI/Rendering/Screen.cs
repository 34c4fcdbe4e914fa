using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The interface orientations, with the screen manager's numbers.
    public enum ScreenOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        AutoRotation = 5
    }

    // One display mode: size in pixels and refresh rate in hertz (0: any).
    public struct Resolution
    {
        private int m_Width;
        private int m_Height;
        private int m_RefreshRate;

        public int width { get { return m_Width; } set { m_Width = value; } }
        public int height { get { return m_Height; } set { m_Height = value; } }
        public int refreshRate { get { return m_RefreshRate; } set { m_RefreshRate = value; } }
    }

    // The display as scripts see it: size, resolutions, cursor, orientation and its permissions,
    // and how soon the screen may dim.
    public sealed class Screen
    {
        public Screen() {}

        // A new array every call; empty on this platform.
        public static extern Resolution[] resolutions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static Resolution[] resolutionsAlias
        {
            get { return resolutions; }
        }

        public static extern Resolution currentResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Applied at the screen manager's next update; nothing changes at once.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate);

        public static void SetResolutionDefaultRate(int width, int height, bool fullscreen)
        {
            SetResolution(width, height, fullscreen, 0);
        }

        public static extern bool showCursor
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool lockCursor
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int width
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern int height
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern float dpi
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Setting a different value requests the change with the next resolution update.
        public static extern bool fullScreen
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool autorotateToPortrait
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool autorotateToPortraitUpsideDown
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool autorotateToLandscapeLeft
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool autorotateToLandscapeRight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Set: the requested orientation, which the host applies.
        public static extern ScreenOrientation orientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // -1: the screen never dims; any other value lets it dim (and then reads 15).
        public static extern int sleepTimeout
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
