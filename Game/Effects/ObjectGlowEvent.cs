using VortaEngine;

namespace Ovx
{
    // Drives the object glow as the screen-glow event drives the screen glow; a reset copies the
    // owner's glow settings into the effect again.
    public class ObjectGlowEvent : CameraEffectEvent
    {
        public ObjectGlow ImageEffect;

        public ObjectGlowEvent(EffectEventComponent owner) :
            base(owner, CameraEffectKind.ObjectGlowKind, GameDesignData.EffectEvents.glowUnsupportedMessage)
        {
        }

        public override void Configure(bool enable)
        {
            ImageEffect = AttachEffect<ObjectGlow>();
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

        public override void Reset()
        {
            base.Reset();
            Configure(false);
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
