using VortaEngine;

namespace Ovx
{
    // Drives the textured image effect with the owner's texture, first amount and second
    // amount, fixed or from the curve.
    public class TexturedEffectEvent : CameraEffectEvent
    {
        public TexturedImageEffect ImageEffect;

        public TexturedEffectEvent(EffectEventComponent owner) :
            base(owner, CameraEffectKind.Textured, GameDesignData.EffectEvents.texturedEffectUnsupportedMessage)
        {
        }

        public override void Configure(bool enable)
        {
            ImageEffect = AttachEffect<TexturedImageEffect>();
            if (ImageEffect == null)
                return;
            ImageEffect.Configure(Owner.TexturedShader);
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
            ImageEffect.enabled = true;
            ImageEffect.AmountA = Owner.TexturedAmountA;
            ImageEffect.AmountB = Owner.TexturedAmountBSource != ValueSource.Constant
                ? Owner.TexturedCurve.Evaluate(ElapsedTime) : Owner.TexturedAmountB;
            ImageEffect.OverlayTexture = Owner.TexturedTexture;
        }
    }
}
