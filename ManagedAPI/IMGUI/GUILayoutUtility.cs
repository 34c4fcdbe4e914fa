using System;
using System.Collections.Generic;

namespace VortaEngine
{
    // The automatic-layout caches of the GUI owners. What is here selects each owner's cache and
    // starts its pass; the groups and entries that fill the trees come with automatic layout.
    public partial class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal GUIAutoLayoutGroup currentGroup = new GUIAutoLayoutGroup();
            internal Stack<GUIAutoLayoutGroup> groupStack = new Stack<GUIAutoLayoutGroup>();
            internal GUIAutoLayoutGroup floatingGroups = new GUIAutoLayoutGroup();

            internal LayoutCache()
            {
                groupStack.Push(currentGroup);
            }
        }

        private static readonly Dictionary<int, LayoutCache> ownerCaches = new Dictionary<int, LayoutCache>();
        private static readonly Dictionary<int, LayoutCache> windowCaches = new Dictionary<int, LayoutCache>();
        internal static readonly LayoutCache activeCache = new LayoutCache();

        public GUILayoutUtility()
        {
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
            return cache;
        }

        internal static void BeginLayout(int instanceID)
        {
            LayoutCache cache = SelectLayoutCache(instanceID, false);
            if (Event.current != null && Event.current.type == EventType.Layout)
            {
                cache.currentGroup = new GUIAutoLayoutGroup();
                activeCache.currentGroup = cache.currentGroup;
                activeCache.groupStack.Clear();
                activeCache.groupStack.Push(cache.currentGroup);
                cache.floatingGroups = new GUIAutoLayoutGroup();
                activeCache.floatingGroups = cache.floatingGroups;
            }
        }

        // Over an empty tree there is nothing to place.
        internal static void LayoutScreen()
        {
        }

        internal static void LayoutFullScreen()
        {
        }
    }

    // A group of automatically laid-out entries; for now only the roots of the caches.
    internal class GUIAutoLayoutGroup
    {
        internal int windowId = -1;
    }
}
