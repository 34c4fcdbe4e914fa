using System.Collections;
using VortaEngine;

namespace MonoTests
{
    // Managed references to engine objects that the liveness pass must find.
    public static class AssetHolder
    {
        public static Object held;
        public static Object[] many;
        public static string text = "a string is not followed";

        public static void Hold(Object value) { held = value; }
        public static void HoldMany(Object[] values) { many = values; }
        public static void Clear() { held = null; many = null; }
    }

    public class AssetKeeper : MonoBehaviour
    {
        public Object kept;

        IEnumerator KeepWhileWaiting(Object value)
        {
            yield return null;
            yield return null;
            kept = value;
        }
    }
}

namespace MonoTests
{
    // Script state the liveness pass must never lose, and the references it holds.
    public class StatefulScriptObject : VortaEngine.ScriptableObject
    {
        public int count;
        public string label;
        public VortaEngine.Object asset;
        public StatefulScriptObject other;
    }
}
