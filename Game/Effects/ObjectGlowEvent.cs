using VortaEngine;

namespace Ovx
{
    // Drives the object glow as the screen-glow event drives the screen glow; a reset copies the
    // owner's glow settings into the effect again.
    public class ObjectGlowEvent : GlowEffectEvent<ObjectGlow>
    {
        public ObjectGlowEvent(EffectEventComponent owner) : base(owner, CameraEffectKind.ObjectGlowKind)
        {
        }

        protected override void ConfigureEffect(ObjectGlow effect)
        {
            effect.Configure(Owner);
        }

        protected override bool CheckSupport()
        {
            return ImageEffect.CheckSupport();
        }

        protected override void SetTint(Color tint)
        {
            ImageEffect.GlowTint = tint;
        }

        public override void Reset()
        {
            base.Reset();
            Configure(false);
        }
    }
}
