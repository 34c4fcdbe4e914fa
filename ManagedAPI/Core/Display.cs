using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A screen the player can show frames on: the device's own first, then any external ones.
    // The engine rebuilds the list whenever the host's set of displays changes and then tells
    // scripts through onDisplaysUpdated.
    public sealed class Display
    {
        public delegate void DisplaysUpdatedDelegate();

        internal IntPtr nativeDisplay;

        public static Display[] displays = new Display[] { new Display() };

        private static Display _mainDisplay = displays[0];

        public static event DisplaysUpdatedDelegate onDisplaysUpdated;

        internal Display()
        {
            nativeDisplay = IntPtr.Zero;
        }

        internal Display(IntPtr nativeDisplay)
        {
            this.nativeDisplay = nativeDisplay;
        }

        public int renderingWidth
        {
            get
            {
                int width = 0, height = 0;
                GetRenderingExtImpl(nativeDisplay, out width, out height);
                return width;
            }
        }

        public int renderingHeight
        {
            get
            {
                int width = 0, height = 0;
                GetRenderingExtImpl(nativeDisplay, out width, out height);
                return height;
            }
        }

        public int systemWidth
        {
            get
            {
                int width = 0, height = 0;
                GetSystemExtImpl(nativeDisplay, out width, out height);
                return width;
            }
        }

        public int systemHeight
        {
            get
            {
                int width = 0, height = 0;
                GetSystemExtImpl(nativeDisplay, out width, out height);
                return height;
            }
        }

        public RenderBuffer colorBuffer
        {
            get
            {
                RenderBuffer color, depth;
                GetRenderingBuffersImpl(nativeDisplay, out color, out depth);
                return color;
            }
        }

        public RenderBuffer depthBuffer
        {
            get
            {
                RenderBuffer color, depth;
                GetRenderingBuffersImpl(nativeDisplay, out color, out depth);
                return depth;
            }
        }

        public void SetRenderingResolution(int w, int h)
        {
            SetRenderingResolutionImpl(nativeDisplay, w, h);
        }

        public static Display main
        {
            get { return _mainDisplay; }
        }

        // Engine-called with the host's display handles, the main screen first. New objects
        // every time: a Display a script kept keeps its old handle.
        internal static void RecreateDisplayList(IntPtr[] nativeDisplay)
        {
            Display[] rebuilt = new Display[nativeDisplay.Length];
            for (int i = 0; i < nativeDisplay.Length; i++)
                rebuilt[i] = new Display(nativeDisplay[i]);
            displays = rebuilt;
            _mainDisplay = rebuilt[0];
        }

        internal static void FireDisplaysUpdated()
        {
            DisplaysUpdatedDelegate handlers = onDisplaysUpdated;
            if (handlers != null)
                handlers();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetSystemExtImpl(IntPtr nativeDisplay, out int w, out int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetRenderingExtImpl(IntPtr nativeDisplay, out int w, out int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetRenderingBuffersImpl(IntPtr nativeDisplay, out RenderBuffer color, out RenderBuffer depth);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void SetRenderingResolutionImpl(IntPtr nativeDisplay, int w, int h);
    }
}
