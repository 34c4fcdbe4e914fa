using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The automatic-layout trees, one per owner (a behaviour or a window). In a layout event every
    // rectangle request records an entry; after the GUI method the layout pass places them; the
    // later events of the frame make the same requests in the same order and get the placed
    // rectangles back.
    public partial class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal GUIAutoLayoutGroup currentGroup = new GUIAutoLayoutGroup();
            internal Stack<GUIAutoLayoutGroup> groupStack = new Stack<GUIAutoLayoutGroup>();
            // The areas: each child is laid out on its own rectangle, not in the root's flow.
            internal GUIAutoLayoutGroup floatingGroups = new GUIAutoLayoutGroup();
            // What the layout events of the trees below the root make, handed out again by each.
            internal GUIAutoLayoutPool pool = new GUIAutoLayoutPool();

            internal LayoutCache()
            {
                groupStack.Push(currentGroup);
            }

            // A cache sharing the other's tree, stack and floating group.
            internal LayoutCache(LayoutCache other)
            {
                currentGroup = other.currentGroup;
                groupStack = other.groupStack;
                floatingGroups = other.floatingGroups;
                pool = other.pool;
            }
        }

        // Never removed: a cache lives from its ID's first selection to the end of the process.
        private static readonly Dictionary<int, LayoutCache> ownerCaches = new Dictionary<int, LayoutCache>();
        private static readonly Dictionary<int, LayoutCache> windowCaches = new Dictionary<int, LayoutCache>();
        // What every call works on: pointed at the selected cache's objects.
        internal static readonly LayoutCache activeCache = new LayoutCache();
        internal static readonly Rect placeholderRect = new Rect(0, 0, 1, 1);
        private static GUIStyle s_GapStyle;

        public GUILayoutUtility()
        {
        }

        // The style that marks gap entries; it never stretches.
        internal static GUIStyle gapStyle
        {
            get
            {
                if (s_GapStyle == null)
                    s_GapStyle = new GUIStyle();
                // Written only when it changed: every style write makes the layout read all
                // styles' metrics again.
                if (s_GapStyle.stretchWidth)
                    s_GapStyle.stretchWidth = false;
                return s_GapStyle;
            }
        }

        // Whether an entry of that style is a gap, without the getter's write to the style.
        internal static bool IsGapStyle(GUIStyle style)
        {
            return s_GapStyle != null && ReferenceEquals(style, s_GapStyle);
        }

        internal static GUIAutoLayoutGroup currentGroup
        {
            get { return activeCache.currentGroup; }
        }

        internal static LayoutCache SelectLayoutCache(int instanceID, bool isWindow)
        {
            Dictionary<int, LayoutCache> caches = isWindow ? windowCaches : ownerCaches;
            LayoutCache cache;
            if (!caches.TryGetValue(instanceID, out cache))
            {
                cache = new LayoutCache();
                caches[instanceID] = cache;
            }
            activeCache.currentGroup = cache.currentGroup;
            activeCache.groupStack = cache.groupStack;
            activeCache.floatingGroups = cache.floatingGroups;
            activeCache.pool = cache.pool;
            return cache;
        }

        internal static void BeginLayout(int instanceID)
        {
            LayoutCache cache = SelectLayoutCache(instanceID, false);
            if (Event.current != null && Event.current.quickType == EventType.Layout)
                StartTree(cache, new GUIAutoLayoutGroup());
        }

        internal static void BeginWindowLayout(int windowID, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            LayoutCache cache = SelectLayoutCache(windowID, true);
            if (Event.current == null || Event.current.quickType != EventType.Layout)
                return;
            GUIAutoLayoutGroup root = new GUIAutoLayoutGroup();
            root.style = style;
            root.windowId = windowID;
            if (options != null)
                root.ApplyLayoutOptions(options);
            StartTree(cache, root);
        }

        // A layout event's new tree: the root alone on the stack and a new floating group.
        private static void StartTree(LayoutCache cache, GUIAutoLayoutGroup root)
        {
            cache.currentGroup = root;
            activeCache.currentGroup = root;
            activeCache.groupStack.Clear();
            activeCache.groupStack.Push(root);
            cache.floatingGroups = new GUIAutoLayoutGroup();
            activeCache.floatingGroups = cache.floatingGroups;
            cache.pool.Rewind();
        }

        // The root at the top left, never larger than the screen nor than it wants to be.
        internal static void LayoutScreen()
        {
            GUIAutoLayoutGroup root = activeCache.currentGroup;
            if (root.windowId == -1)
            {
                root.ComputeWidths();
                root.PlaceHorizontally(0, Mathf.Min(Screen.width, root.widthMax));
                root.ComputeHeights();
                root.PlaceVertically(0, Mathf.Min(Screen.height, root.heightMax));
            }
            else
            {
                LayoutOneGroup(root);
            }
            LayoutFloating(activeCache.floatingGroups);
        }

        // The root over the whole screen, whatever size it asks for.
        internal static void LayoutFullScreen()
        {
            GUIAutoLayoutGroup root = activeCache.currentGroup;
            root.ComputeWidths();
            root.PlaceHorizontally(0, Screen.width);
            root.ComputeHeights();
            root.PlaceVertically(0, Screen.height);
            LayoutFloating(activeCache.floatingGroups);
        }

        // The root at that width; returns the minimum height it needs (0 for a window's root).
        internal static float LayoutForWidth(float width)
        {
            GUIAutoLayoutGroup root = activeCache.currentGroup;
            if (root == null)
                return 0;
            if (root.windowId != -1)
            {
                LayoutOneGroup(root);
                return 0;
            }
            root.ComputeWidths();
            root.PlaceHorizontally(0, width);
            root.ComputeHeights();
            root.PlaceVertically(0, Mathf.Min(Screen.height, root.heightMax));
            float minHeight = root.heightMin;
            LayoutFloating(activeCache.floatingGroups);
            return minHeight;
        }

        // Each child (each must be a group) laid out on its own.
        internal static void LayoutFloating(GUIAutoLayoutGroup floating)
        {
            for (int i = 0; i < floating.children.Count; ++i)
                LayoutOneGroup((GUIAutoLayoutGroup)floating.children[i]);
            floating.RewindCursor();
        }

        // An area keeps the size its options fixed; a window's root is placed at the window's
        // rectangle held to the size range it computed, and the window follows when that differs.
        internal static void LayoutOneGroup(GUIAutoLayoutGroup group)
        {
            if (!group.isWindowRoot)
            {
                float savedMinWidth = group.widthMin;
                float savedMaxWidth = group.widthMax;
                group.ComputeWidths();
                group.PlaceHorizontally(group.placedRect.x, Mathf.Clamp(group.widthMax, savedMinWidth, savedMaxWidth));
                float savedMinHeight = group.heightMin;
                float savedMaxHeight = group.heightMax;
                group.ComputeHeights();
                group.PlaceVertically(group.placedRect.y, Mathf.Clamp(group.heightMax, savedMinHeight, savedMaxHeight));
                return;
            }
            group.ComputeWidths();
            Rect window = Internal_GetWindowRect(group.windowId);
            group.PlaceHorizontally(window.x, Mathf.Clamp(window.width, group.widthMin, group.widthMax));
            group.ComputeHeights();
            group.PlaceVertically(window.y, Mathf.Clamp(window.height, group.heightMin, group.heightMax));
            MoveWindowTo(group.windowId, group.placedRect);
        }

        // Raises ArgumentException for a type that is not a layout group.
        internal static GUIAutoLayoutGroup NewGroupOfType(Type groupType)
        {
            // The two group classes of the layout without reflection: a layout event opens many.
            if (groupType == typeof(GUIAutoLayoutGroup))
                return new GUIAutoLayoutGroup();
            if (groupType == typeof(GUIAutoLayoutScrollGroup))
                return new GUIAutoLayoutScrollGroup();
            if (!typeof(GUIAutoLayoutGroup).IsAssignableFrom(groupType))
                throw new ArgumentException("The type given is not a layout group class.");
            return (GUIAutoLayoutGroup)Activator.CreateInstance(groupType);
        }

        internal static GUIAutoLayoutGroup OpenGroup(GUIStyle style, GUIAutoLayoutOption[] options, Type groupType)
        {
            GUIAutoLayoutGroup group;
            EventType type = Event.current.quickType;
            if (type == EventType.Layout || type == EventType.Used)
            {
                group = MadeGroup(type, groupType, style);
                // Most groups are opened without options: of an empty list only the closing
                // range rule applies.
                if (options != null)
                {
                    if (options.Length != 0)
                        group.ApplyLayoutOptions(options);
                    else
                        group.KeepRangesOrdered();
                }
                activeCache.currentGroup.AddEntry(group);
            }
            else
            {
                group = ExpectGroup(activeCache.currentGroup.NextEntry());
            }
            activeCache.groupStack.Push(group);
            activeCache.currentGroup = group;
            return group;
        }

        // A layout event's group comes from the pool; a used event's, which no later event reads,
        // is made new, so the pool stays in the order of the layout events.
        private static GUIAutoLayoutGroup MadeGroup(EventType type, Type groupType, GUIStyle style)
        {
            if (type == EventType.Layout)
                return activeCache.pool.Group(groupType, style);
            GUIAutoLayoutGroup group = NewGroupOfType(groupType);
            if (!ReferenceEquals(group.entryStyle, style))
                group.style = style;
            return group;
        }

        internal static void CloseGroup()
        {
            activeCache.groupStack.Pop();
            activeCache.currentGroup = (GUIAutoLayoutGroup)activeCache.groupStack.Peek();
        }

        // Areas go into the floating group: each is laid out on its own.
        internal static GUIAutoLayoutGroup OpenArea(GUIStyle style, Type groupType)
        {
            GUIAutoLayoutGroup group;
            EventType type = Event.current.quickType;
            if (type == EventType.Layout || type == EventType.Used)
            {
                group = MadeGroup(type, groupType, style);
                activeCache.floatingGroups.AddEntry(group);
            }
            else
            {
                group = ExpectGroup(activeCache.floatingGroups.NextEntry());
            }
            activeCache.groupStack.Push(group);
            activeCache.currentGroup = group;
            return group;
        }

        internal static GUIAutoLayoutGroup OpenAreaDirect(GUIStyle style, Type groupType)
        {
            return OpenArea(style, groupType);
        }

        private static GUIAutoLayoutGroup ExpectGroup(GUIAutoLayoutEntry entry)
        {
            GUIAutoLayoutGroup group = entry as GUIAutoLayoutGroup;
            if (group == null)
                throw new ArgumentException("The layout event recorded another entry where a layout group is opened now, in the event " +
                                            Event.current.rawType);
            group.RewindCursor();
            return group;
        }

        // The answer to a rectangle request in an event of that type: the placeholder while the
        // layout is not known (and nothing recorded in a used event), else the next placed
        // rectangle of the current group.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private static Rect Answer(EventType type)
        {
            if (type == EventType.Used)
                return placeholderRect;
            return activeCache.currentGroup.NextEntry().placedRect;
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private static Rect Record(GUIAutoLayoutEntry entry)
        {
            activeCache.currentGroup.AddEntry(entry);
            return placeholderRect;
        }

        public static Rect ReserveRectForContent(GUIContent content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUIUtility.CheckGUIPassActive();
            EventType type = Event.current.quickType;
            if (type != EventType.Layout)
                return Answer(type);
            GUIAutoLayoutEntry.RefreshLayoutMetrics(style);
            if (style.layoutMetrics.wrapsToWidth)
                return Record(new GUIAutoLayoutWrapEntry(style, content, options));
            Vector2 size = style.CalcSize(content);
            return Record(activeCache.pool.Entry(size.x, size.x, size.y, size.y, style, options));
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Rect ReserveRect(GUIContent content, GUIStyle style)
        {
            return ReserveRectForContent(content, style, null);
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Rect ReserveRect(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return ReserveRectForContent(content, style, options);
        }

        // No GUI-pass check of its own.
        public static Rect ReserveRectSized(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            EventType type = Event.current.quickType;
            if (type != EventType.Layout)
                return Answer(type);
            GUIAutoLayoutEntry.RefreshLayoutMetrics(style);
            return Record(activeCache.pool.Entry(minWidth, maxWidth, minHeight, maxHeight, style, options));
        }

        public static Rect ReserveRect(float width, float height)
        {
            return ReserveRectSized(width, width, height, height, GUIStyle.plain, null);
        }

        public static Rect ReserveRect(float width, float height, GUIStyle style)
        {
            return ReserveRectSized(width, width, height, height, style, null);
        }

        public static Rect ReserveRect(float width, float height, params GUIAutoLayoutOption[] options)
        {
            return ReserveRectSized(width, width, height, height, GUIStyle.plain, options);
        }

        public static Rect ReserveRect(float width, float height, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return ReserveRectSized(width, width, height, height, style, options);
        }

        public static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight)
        {
            return ReserveRectSized(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.plain, null);
        }

        public static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            return ReserveRectSized(minWidth, maxWidth, minHeight, maxHeight, style, null);
        }

        public static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, params GUIAutoLayoutOption[] options)
        {
            return ReserveRectSized(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.plain, options);
        }

        public static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return ReserveRectSized(minWidth, maxWidth, minHeight, maxHeight, style, options);
        }

        // The style is accepted and has no effect.
        public static Rect ReserveAspectRect(float aspect)
        {
            return ReserveAspectRectCore(aspect, null);
        }

        public static Rect ReserveAspectRect(float aspect, GUIStyle style)
        {
            return ReserveAspectRectCore(aspect, null);
        }

        public static Rect ReserveAspectRect(float aspect, params GUIAutoLayoutOption[] options)
        {
            return ReserveAspectRectCore(aspect, options);
        }

        public static Rect ReserveAspectRect(float aspect, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return ReserveAspectRectCore(aspect, options);
        }

        private static Rect ReserveAspectRectCore(float aspect, GUIAutoLayoutOption[] options)
        {
            EventType type = Event.current.quickType;
            if (type != EventType.Layout)
                return Answer(type);
            return Record(new GUIAutoLayoutAspectEntry(aspect, options));
        }

        // Records nothing: the rectangle handed out last in the current group.
        public static Rect LastReservedRect()
        {
            EventType type = Event.current.quickType;
            if (type == EventType.Layout || type == EventType.Used)
                return placeholderRect;
            return activeCache.currentGroup.LastRect();
        }

        internal static void MoveWindowTo(int windowID, Rect rect)
        {
            INTERNAL_CALL_Internal_MoveWindow(windowID, ref rect);
        }

        // (0, 0, 0, 0) when no window has that ID.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Rect Internal_GetWindowRect(int windowID);

        // The window takes the rectangle and is marked as moved when it differs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect rect);

        // The smallest rectangle holding every open window.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Rect GetWindowsBounds();
    }
}
