using VortaEngine;

namespace Ovx
{
    // The behaviour at the root of one visual effect: it drives the effect's layers and events
    // with its own real-time step and uploads their mesh pools.
    public class EffectComponent : MonoBehaviour
    {
        /// Overall scale of the effect's geometry; node positions live in world space divided by it.
        public float Scale = 1.0f;
    }
}
