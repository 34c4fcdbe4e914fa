using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A layout group's children in the order they were recorded. The layout passes walk them
    // several times a frame: they read the slots in place, without the class library list's
    // indexer call, and an entry is stored without the array's element type check.
    internal sealed class GUIAutoLayoutEntryList
    {
        internal struct Slot
        {
            internal GUIAutoLayoutEntry entry;
        }

        private static readonly Slot[] s_None = new Slot[0];

        // The first Count slots hold the children; the passes read them in place.
        internal Slot[] slots = s_None;
        private int m_Count;

        internal int Count
        {
            get { return m_Count; }
        }

        internal GUIAutoLayoutEntry this[int index]
        {
            get
            {
                if ((uint)index >= (uint)m_Count)
                    throw new ArgumentOutOfRangeException("index");
                return slots[index].entry;
            }
        }

        // Inlined into every request of a layout event; growing is a call of its own.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal void Add(GUIAutoLayoutEntry entry)
        {
            int count = m_Count;
            if (count == slots.Length)
                Grow();
            slots[count].entry = entry;
            m_Count = count + 1;
        }

        private void Grow()
        {
            Array.Resize(ref slots, Math.Max(4, slots.Length * 2));
        }

        // Drops the references too, so a group kept for reuse holds no entry of an older tree.
        internal void Clear()
        {
            // A group holds a few children: a loop costs less than the class library's call.
            for (int i = 0; i < m_Count; ++i)
                slots[i].entry = null;
            m_Count = 0;
        }
    }
}
