using System;

namespace VortaEngine
{
    // Helpers for GUI controls.
    public partial class GUIUtility
    {
        public GUIUtility()
        {
        }

        public static object GetStateRecord(Type t, int controlID)
        {
            return GUIControlStateCache.GetOrCreate(t, controlID);
        }

        public static object FindStateRecord(Type t, int controlID)
        {
            return GUIControlStateCache.Lookup(t, controlID);
        }
    }
}
