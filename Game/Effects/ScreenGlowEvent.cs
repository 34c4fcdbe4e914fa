using VortaEngine;

namespace Ovx
{
    // Drives the screen glow with the owner's glow settings, its tint blended from the owner's
    // first to its second tint along the tint curve.
    public class ScreenGlowEvent : CameraEffectEvent
    {
        public ScreenGlow ImageEffect;

        public ScreenGlowEvent(EffectEventComponent owner) :
            base(owner, CameraEffectKind.ScreenGlowKind, GameDesignData.EffectEvents.glowUnsupportedMessage)
        {
        }

        public override void Configure(bool enable)
        {
            ImageEffect = AttachEffect<ScreenGlow>();
            if (ImageEffect == null)
                return;
            ImageEffect.Configure(Owner);
            ImageEffect.enabled = enable;
        }

        protected override MonoBehaviour CurrentEffect()
        {
            return ImageEffect;
        }

        protected override bool CheckSupport()
        {
            return ImageEffect.CheckSupport();
        }

        public override void Initialize()
        {
            base.Initialize();
            ElapsedTime = 0;
        }

        public override void Update(float step)
        {
            if (!UpdatesEffect(step))
                return;
            ImageEffect.GlowTint = Owner.GlowTintAt(ElapsedTime);
            ImageEffect.enabled = true;
        }
    }
}
