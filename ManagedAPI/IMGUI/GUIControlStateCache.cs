using System;
using System.Collections.Generic;

namespace VortaEngine
{
    // One state object per control ID (a slider's drag, a scroll view's offsets, a text field's
    // editor). Entries live to the end of the process.
    internal class GUIControlStateCache
    {
        private static Dictionary<int, object> states = new Dictionary<int, object>();

        public GUIControlStateCache()
        {
        }

        // The control's state object of exactly this type; a stored object of any other type,
        // a derived one too, is replaced by a new one.
        public static object GetOrCreate(Type type, int controlID)
        {
            object state;
            if (states.TryGetValue(controlID, out state) && state.GetType() == type)
                return state;
            state = Activator.CreateInstance(type);
            states[controlID] = state;
            return state;
        }

        // The stored object when it is a type instance, else null (an ID never stored too).
        public static object Find(Type type, int controlID)
        {
            object state;
            return states.TryGetValue(controlID, out state) && type.IsInstanceOfType(state) ? state : null;
        }

        // The stored object when it is a type instance; an ID never stored raises
        // KeyNotFoundException.
        public static object Lookup(Type type, int controlID)
        {
            object state = states[controlID];
            return type.IsInstanceOfType(state) ? state : null;
        }
    }
}
