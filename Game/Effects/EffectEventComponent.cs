using VortaEngine;

namespace Ovx
{
    // One timed side effect of an effect (a camera shake, a sound, a light, an image effect, a
    // time-scale change), on a direct child of the effect. The effect initialises it once, advances
    // it with the effect's step while its object is active, and resets it when the effect restarts
    // or goes. The kinds of event fill these in; the base does nothing.
    public class EffectEventComponent : MonoBehaviour
    {
        public virtual void Initialize()
        {
        }

        /// step: the effect's step in seconds.
        public virtual void Advance(float step)
        {
        }

        public virtual void Reset()
        {
        }
    }
}
