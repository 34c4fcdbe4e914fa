using VortaEngine;

namespace Ovx
{
    // Drives the textured image effect with the owner's texture, first amount and second
    // amount, fixed or from the curve.
    public class TexturedEffectEvent : SingleShaderEffectEvent<TexturedImageEffect>
    {
        public TexturedEffectEvent(EffectEventComponent owner) :
            base(owner, CameraEffectKind.Textured, GameDesignData.EffectEvents.texturedEffectUnsupportedMessage)
        {
        }

        protected override Shader EffectShader
        {
            get { return Owner.TexturedShader; }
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
