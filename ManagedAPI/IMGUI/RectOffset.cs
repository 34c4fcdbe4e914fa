using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // Pixels added to or kept clear of each side of a rectangle. The values live in a native
    // record: its own, or one inside a style that it keeps alive.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        [NonSerialized]
        internal IntPtr nativeHandle;
        private readonly GUIStyle sourceStyle;

        public RectOffset()
        {
            Init();
        }

        internal RectOffset(GUIStyle sourceStyle, IntPtr source)
        {
            this.sourceStyle = sourceStyle;
            nativeHandle = source;
        }

        public RectOffset(int left, int right, int top, int bottom)
        {
            Init();
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }

        ~RectOffset()
        {
            if (sourceStyle == null)
                Cleanup();
        }

        public extern int left { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int right { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int top { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int bottom { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int horizontal { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int vertical { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Rect Add(Rect rect)
        {
            return INTERNAL_CALL_Add(this, ref rect);
        }

        public Rect Remove(Rect rect)
        {
            return INTERNAL_CALL_Remove(this, ref rect);
        }

        public override string ToString()
        {
            return string.Format("RectOffset (l:{0} r:{1} t:{2} b:{3})", left, right, top, bottom);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Rect INTERNAL_CALL_Add(RectOffset self, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Rect INTERNAL_CALL_Remove(RectOffset self, ref Rect rect);
    }
}
