using VortaEngine;
using Design = GameDesignData.ImageEffects;

namespace Ovx
{
    // A full-screen effect of one strength: its shader blends the frame towards the effect by
    // AmountValue (0: the frame as it is).
    public class AmountImageEffect : SingleShaderImageEffect, IScreenEffectAmount
    {
        public float AmountValue;

        public float Amount
        {
            get { return AmountValue; }
            set { AmountValue = value; }
        }

        protected override void SetProperties(Material material)
        {
            material.SetFloatByName(Design.amountProperty, AmountValue);
        }
    }
}
