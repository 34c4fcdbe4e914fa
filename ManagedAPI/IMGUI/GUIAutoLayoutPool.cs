using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The plain entries and the groups one layout cache's layout events make. Each layout event
    // replaces the whole tree below its new root, so the objects of the tree before are handed out
    // again, in the order they were made, each set back to what its constructor makes: a GUI
    // method that makes the same requests every frame allocates no entries once warm. Owned by
    // its layout cache; the objects live as long as it does.
    internal sealed class GUIAutoLayoutPool
    {
        // Read in place: a plain entry is handed out for every request of a layout event.
        private GUIAutoLayoutEntry[] m_Entries = new GUIAutoLayoutEntry[0];
        private int m_EntriesMade;
        private readonly List<GUIAutoLayoutGroup> m_Groups = new List<GUIAutoLayoutGroup>();
        private readonly List<GUIAutoLayoutScrollGroup> m_ScrollGroups = new List<GUIAutoLayoutScrollGroup>();
        // How many of each list the current tree holds; the rest belong to no tree.
        private int m_EntriesUsed;
        private int m_GroupsUsed;
        private int m_ScrollGroupsUsed;

        // Called when a layout event starts a new tree: nothing of the tree before is read again.
        internal void Rewind()
        {
            m_EntriesUsed = 0;
            m_GroupsUsed = 0;
            m_ScrollGroupsUsed = 0;
        }

        // As the entry's constructor with these arguments; a value boxed as the wrong type in the
        // options raises InvalidCastException, and the entry is then not part of any tree. The
        // caller has brought the style's metrics up to date.
        // Inlined into every request of a layout event; making a new entry is a call of its own.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal GUIAutoLayoutEntry Entry(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            int used = m_EntriesUsed;
            if (used == m_EntriesMade)
                return NewEntry(widthMin, widthMax, heightMin, heightMax, style, options);
            GUIAutoLayoutEntry entry = m_Entries[used];
            m_EntriesUsed = used + 1;
            entry.Reuse(widthMin, widthMax, heightMin, heightMax, style, options);
            return entry;
        }

        private GUIAutoLayoutEntry NewEntry(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUIAutoLayoutEntry made = new GUIAutoLayoutEntry(widthMin, widthMax, heightMin, heightMax, style, options);
            if (m_EntriesMade == m_Entries.Length)
                Array.Resize(ref m_Entries, Math.Max(16, m_Entries.Length * 2));
            m_Entries[m_EntriesMade++] = made;
            ++m_EntriesUsed;
            return made;
        }

        // A group of that type with that style, as a new one given the style; another type than
        // the layout's two group classes is made new each time.
        internal GUIAutoLayoutGroup Group(Type groupType, GUIStyle style)
        {
            GUIAutoLayoutGroup group;
            if (groupType == typeof(GUIAutoLayoutGroup))
            {
                if (m_GroupsUsed == m_Groups.Count)
                    return Kept(m_Groups, ref m_GroupsUsed, new GUIAutoLayoutGroup(), style);
                group = m_Groups[m_GroupsUsed++];
            }
            else if (groupType == typeof(GUIAutoLayoutScrollGroup))
            {
                if (m_ScrollGroupsUsed == m_ScrollGroups.Count)
                    return Kept(m_ScrollGroups, ref m_ScrollGroupsUsed, new GUIAutoLayoutScrollGroup(), style);
                group = m_ScrollGroups[m_ScrollGroupsUsed++];
            }
            else
            {
                return WithStyle(GUILayoutUtility.NewGroupOfType(groupType), style);
            }
            group.ResetGroup();
            group.TakeStyleAgain(style);
            return group;
        }

        private static GUIAutoLayoutGroup Kept<T>(List<T> made, ref int used, T group, GUIStyle style) where T : GUIAutoLayoutGroup
        {
            made.Add(group);
            ++used;
            return WithStyle(group, style);
        }

        // A new group holds the plain style already; setting it again would read it again.
        private static GUIAutoLayoutGroup WithStyle(GUIAutoLayoutGroup group, GUIStyle style)
        {
            if (!ReferenceEquals(group.entryStyle, style))
                group.style = style;
            return group;
        }
    }
}
