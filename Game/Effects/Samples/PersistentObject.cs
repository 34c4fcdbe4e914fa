using VortaEngine;

namespace Ovx
{
    // Keeps its game object through level loads, so that a showcase's camera or registry stays
    // while its scenes change.
    public class PersistentObject : MonoBehaviour
    {
        /// Not read: every persistent object persists.
        public bool Persistent = true;

        void Start()
        {
            DontDestroyOnLoad(gameObject);
        }
    }
}
