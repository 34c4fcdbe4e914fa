using VortaEngine;

namespace Ovx
{
    // A camera-effect event of one of the two glows: configured with the owner's glow settings,
    // its tint blended from the owner's first to its second tint along the tint curve.
    public abstract class GlowEffectEvent<T> : ImageEffectEvent<T> where T : MonoBehaviour
    {
        protected GlowEffectEvent(EffectEventComponent owner, CameraEffectKind effectKind)
            : base(owner, effectKind, GameDesignData.EffectEvents.glowUnsupportedMessage)
        {
        }

        /// Sets the effect's tint.
        protected abstract void SetTint(Color tint);

        public override void Initialize()
        {
            base.Initialize();
            ElapsedTime = 0;
        }

        public override void Update(float step)
        {
            if (!UpdatesEffect(step))
                return;
            SetTint(Owner.GlowTintAt(ElapsedTime));
            ImageEffect.enabled = true;
        }
    }
}
