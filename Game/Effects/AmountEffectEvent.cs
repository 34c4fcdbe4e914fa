using VortaEngine;

namespace Ovx
{
    // Drives the amount image effect with the owner's amount curve over the event's time.
    public class AmountEffectEvent : SingleShaderEffectEvent<AmountImageEffect>
    {
        public AmountEffectEvent(EffectEventComponent owner) :
            base(owner, CameraEffectKind.Amount, GameDesignData.EffectEvents.amountEffectUnsupportedMessage)
        {
        }

        protected override Shader EffectShader
        {
            get { return Owner.AmountShader; }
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
