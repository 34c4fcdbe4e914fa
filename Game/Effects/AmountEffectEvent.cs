using VortaEngine;

namespace Ovx
{
    // Drives the amount image effect with the owner's amount curve over the event's time.
    public class AmountEffectEvent : CameraEffectEvent
    {
        public AmountImageEffect ImageEffect;

        public AmountEffectEvent(EffectEventComponent owner) :
            base(owner, CameraEffectKind.Amount, GameDesignData.EffectEvents.amountEffectUnsupportedMessage)
        {
        }

        public override void Configure(bool enable)
        {
            ImageEffect = AttachEffect<AmountImageEffect>();
            if (ImageEffect == null)
                return;
            ImageEffect.Configure(Owner.AmountShader);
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

        public override void Update(float step)
        {
            if (!UpdatesEffect(step))
                return;
            ImageEffect.AmountValue = Owner.AmountCurve.Evaluate(ElapsedTime);
            ImageEffect.enabled = true;
        }
    }
}
