using VortaEngine;

namespace Ovx
{
    // Drives the screen glow with the owner's glow settings and blended tint.
    public class ScreenGlowEvent : GlowEffectEvent<ScreenGlow>
    {
        public ScreenGlowEvent(EffectEventComponent owner) : base(owner, CameraEffectKind.ScreenGlowKind)
        {
        }

        protected override void ConfigureEffect(ScreenGlow effect)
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
    }
}
