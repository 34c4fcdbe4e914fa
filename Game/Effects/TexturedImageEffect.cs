using VortaEngine;
using Design = GameDesignData.ImageEffects;

namespace Ovx
{
    // A full-screen effect driven by an overlay texture and two amounts.
    public class TexturedImageEffect : SingleShaderImageEffect, IScreenEffectAmount
    {
        public Texture OverlayTexture;
        public float AmountA;
        public float AmountB;

        /// The second amount, the one the shader reads as its strength.
        public float Amount
        {
            get { return AmountB; }
            set { AmountB = value; }
        }

        protected override void SetProperties(Material material)
        {
            material.SetTextureByName(Design.overlayTextureProperty, OverlayTexture);
            material.SetFloatByName(Design.overlayAmountProperty, AmountA);
            material.SetFloatByName(Design.strengthProperty, AmountB);
        }
    }
}
