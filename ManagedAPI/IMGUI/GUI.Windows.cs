using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Windows: movable panels whose content a script function draws. A script declares its
    // windows on every pass; the native window list orders, focuses and drags them and calls
    // each function back through CallWindowDelegate.
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

        public static Rect WindowText(int id, Rect clientRect, WindowFunction func, string text)
        {
            return WindowCore(id, clientRect, func, GUIContent.Scratch(text), currentSkin.window, currentSkin, true);
        }

        public static Rect WindowImage(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return WindowCore(id, clientRect, func, GUIContent.Scratch(image), currentSkin.window, currentSkin, true);
        }

        public static Rect WindowContent(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return WindowCore(id, clientRect, func, content, currentSkin.window, currentSkin, true);
        }

        public static Rect WindowTextStyled(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return WindowCore(id, clientRect, func, GUIContent.Scratch(text), style, currentSkin, true);
        }

        public static Rect WindowImageStyled(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return WindowCore(id, clientRect, func, GUIContent.Scratch(image), style, currentSkin, true);
        }

        public static Rect WindowContentStyled(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
        {
            return WindowCore(id, clientRect, func, title, style, currentSkin, true);
        }

        public static Rect ModalWindowText(int id, Rect clientRect, WindowFunction func, string text)
        {
            return ModalWindowCore(id, clientRect, func, GUIContent.Scratch(text), currentSkin.window, currentSkin);
        }

        public static Rect ModalWindowImage(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return ModalWindowCore(id, clientRect, func, GUIContent.Scratch(image), currentSkin.window, currentSkin);
        }

        public static Rect ModalWindowContent(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return ModalWindowCore(id, clientRect, func, content, currentSkin.window, currentSkin);
        }

        public static Rect ModalWindowTextStyled(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return ModalWindowCore(id, clientRect, func, GUIContent.Scratch(text), style, currentSkin);
        }

        public static Rect ModalWindowImageStyled(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return ModalWindowCore(id, clientRect, func, GUIContent.Scratch(image), style, currentSkin);
        }

        public static Rect ModalWindowContentStyled(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
        {
            return ModalWindowCore(id, clientRect, func, content, style, currentSkin);
        }

        // The window's rect as the window list now has it (a drag since the last pass moved it).
        public static Rect WindowCore(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin, bool forceRectOnLayout)
        {
            return INTERNAL_CALL_DoWindow(id, ref clientRect, func, title, style, skin, forceRectOnLayout);
        }

        public static Rect ModalWindowCore(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style, GUISkin skin)
        {
            return INTERNAL_CALL_DoModalWindow(id, ref clientRect, func, content, style, skin);
        }

        // Only inside a window function; the rect is in the window's own coordinates.
        public static void DragWindow(Rect position)
        {
            INTERNAL_CALL_DragWindow(ref position);
        }

        // Drags by any point of the window.
        public static void DragWindowWhole()
        {
            DragWindow(new Rect(0, 0, 10000, 10000));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToFront(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToBack(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusWindow(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnfocusWindow();

        // The owner's layout state and the GUI matrix are the caller's again afterwards.
        internal static void BeginWindows(int skinMode, int editorWindowInstanceID)
        {
            GUILayoutUtility.LayoutCache cache = GUILayoutUtility.activeCache;
            GUIAutoLayoutGroup currentGroup = cache.currentGroup;
            System.Collections.Generic.Stack<GUIAutoLayoutGroup> groupStack = cache.groupStack;
            GUIAutoLayoutGroup floatingGroups = cache.floatingGroups;
            GUIAutoLayoutPool pool = cache.pool;
            Matrix4x4 savedMatrix = matrix;
            Internal_BeginWindows();
            matrix = savedMatrix;
            cache.currentGroup = currentGroup;
            cache.groupStack = groupStack;
            cache.floatingGroups = floatingGroups;
            // The caller's later requests take entries of its own tree's pool, not a window's.
            cache.pool = pool;
        }

        internal static void EndWindows()
        {
            GUILayoutUtility.LayoutCache cache = GUILayoutUtility.activeCache;
            GUIAutoLayoutGroup currentGroup = cache.currentGroup;
            System.Collections.Generic.Stack<GUIAutoLayoutGroup> groupStack = cache.groupStack;
            GUIAutoLayoutGroup floatingGroups = cache.floatingGroups;
            GUIAutoLayoutPool pool = cache.pool;
            Internal_EndWindows();
            cache.currentGroup = currentGroup;
            cache.groupStack = groupStack;
            cache.floatingGroups = floatingGroups;
            cache.pool = pool;
        }

        // Called by the engine for each window whose function runs: the window's layout cache and
        // skin are current for the function's duration only (a throwing function leaves its skin).
        internal static void CallWindowDelegate(WindowFunction func, int id, GUISkin _skin, int forceRect, float width, float height, GUIStyle style)
        {
            GUILayoutUtility.SelectLayoutCache(id, true);
            GUISkin callerSkin = skin;
            bool layout = Event.current.quickType == EventType.Layout;
            if (layout)
            {
                GUIAutoLayoutOption[] options = null;
                if (forceRect != 0)
                    options = new GUIAutoLayoutOption[] { GUIAutoLayout.WidthOption(width), GUIAutoLayout.HeightOption(height) };
                GUILayoutUtility.BeginWindowLayout(id, style, options);
            }
            skin = _skin;
            func(id);
            GUI.CloseScrollViewsOfPass(GUIUtility.guiDepth);
            if (layout)
                GUILayoutUtility.LayoutScreen();
            skin = callerSkin;
        }

        public static extern bool usePageScrollbars
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Rect INTERNAL_CALL_DoModalWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style, GUISkin skin);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Rect INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin, bool forceRectOnLayout);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_DragWindow(ref Rect position);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_BeginWindows();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_EndWindows();
    }
}
