using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // How a style draws in one interaction state: a background and a text colour. The values
    // live in a native record: its own, or one inside a style that it keeps alive.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState
    {
        [NonSerialized]
        internal IntPtr nativeHandle;
        private readonly GUIStyle sourceStyle;
        [NonSerialized]
        private Texture2D m_Background;

        public GUIStyleState()
        {
            Init();
        }

        internal GUIStyleState(GUIStyle sourceStyle, IntPtr source)
        {
            this.sourceStyle = sourceStyle;
            nativeHandle = source;
        }

        ~GUIStyleState()
        {
            if (sourceStyle == null)
                Cleanup();
        }

        public Texture2D background
        {
            get { return GetBackgroundInternal(); }
            set
            {
                SetBackgroundInternal(value);
                m_Background = value;
            }
        }

        public Color textColor
        {
            get
            {
                Color value;
                INTERNAL_get_textColor(out value);
                return value;
            }
            set { INTERNAL_set_textColor(ref value); }
        }

        internal void RefreshBackground()
        {
            m_Background = GetBackgroundInternal();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void SetBackgroundInternal(Texture2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Texture2D GetBackgroundInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_textColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_textColor(ref Color value);
    }
}
