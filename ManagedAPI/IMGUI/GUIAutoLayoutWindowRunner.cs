namespace VortaEngine
{
    // Runs an automatic-layout window's function inside the window's GUI pass, after making the
    // window's layout root take the window's rectangle, options and style. One per window call;
    // lives as long as the window function that wraps it.
    internal sealed class GUIAutoLayoutWindowRunner
    {
        private readonly GUI.WindowFunction m_Function;
        private readonly Rect m_ScreenRect;
        private readonly GUIAutoLayoutOption[] m_Options;
        private readonly GUIStyle m_Style;

        // The content is the window's caption; the runner does not keep it.
        public GUIAutoLayoutWindowRunner(GUI.WindowFunction function, Rect screenRect, GUIContent content, GUIAutoLayoutOption[] options, GUIStyle style)
        {
            m_Function = function;
            m_ScreenRect = screenRect;
            m_Options = options;
            m_Style = style;
        }

        public void RunWindow(int windowID)
        {
            GUIAutoLayoutGroup root = GUILayoutUtility.currentGroup;
            if (Event.current.quickType == EventType.Layout)
            {
                root.resetOrigin = true;
                root.placedRect = m_ScreenRect;
                if (m_Options != null)
                    root.ApplyLayoutOptions(m_Options);
                root.isWindowRoot = true;
                root.windowId = windowID;
                root.style = m_Style;
            }
            else
            {
                root.RewindCursor();
            }
            m_Function(windowID);
        }
    }
}
