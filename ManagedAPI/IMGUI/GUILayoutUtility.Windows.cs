using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The window list's rects as automatic layout reads and moves them.
    public partial class GUILayoutUtility
    {
        // (0, 0, 0, 0) when no window has the ID.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Rect Internal_GetWindowRect(int windowID);

        // The window takes the rect, and keeps it at its next declaration, when it differs.
        internal static void MoveWindowTo(int windowID, Rect r)
        {
            INTERNAL_CALL_Internal_MoveWindow(windowID, ref r);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);

        // The smallest rect holding every window; (0, 0, 0, 0) without a window list.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Rect GetWindowsBounds();
    }
}
