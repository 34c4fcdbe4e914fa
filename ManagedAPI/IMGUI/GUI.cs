using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The static front end of the immediate-mode GUI that scripts call from their GUI method.
    public partial class GUI
    {
        private static Rect m_TooltipArea;

        public GUI()
        {
        }

        public static Color color
        {
            get
            {
                Color value;
                INTERNAL_get_color(out value);
                return value;
            }
            set { INTERNAL_set_color(ref value); }
        }

        public static Color backgroundColor
        {
            get
            {
                Color value;
                INTERNAL_get_backgroundColor(out value);
                return value;
            }
            set { INTERNAL_set_backgroundColor(ref value); }
        }

        public static Color contentColor
        {
            get
            {
                Color value;
                INTERNAL_get_contentColor(out value);
                return value;
            }
            set { INTERNAL_set_contentColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_color(ref Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_backgroundColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_backgroundColor(ref Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_contentColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_set_contentColor(ref Color value);

        public static extern bool changed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Never null: no tooltip reads as the empty string.
        public static string tooltip
        {
            get
            {
                string text = Internal_GetTooltip();
                return text != null ? text : "";
            }
            set { Internal_SetTooltip(value); }
        }

        public static string mouseTooltip
        {
            get { return Internal_GetMouseTooltip(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetTooltip();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetTooltip(string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetMouseTooltip();

        public static Rect tooltipArea
        {
            get { return m_TooltipArea; }
            set { m_TooltipArea = value; }
        }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set { GUIClip.SetClipMatrix(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNextControlName(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetNameOfFocusedControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusControl(string name);
    }
}
