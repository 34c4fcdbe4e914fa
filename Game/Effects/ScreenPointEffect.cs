using VortaEngine;
using Design = GameDesignData.ImageEffects;

namespace Ovx
{
    // A full-screen effect around one point of the screen, of a given strength.
    public class ScreenPointEffect : SingleShaderImageEffect, IScreenEffectAmount
    {
        public float Strength = 1.0f;
        /// In screen pixels, x to the right and y up; z is not used.
        public Vector3 Center = new Vector3(0.5f, 0.5f, 0);

        public float Amount
        {
            get { return Strength; }
            set { Strength = value; }
        }

        protected override void SetProperties(Material material)
        {
            material.SetFloatByName(Design.strengthProperty, Strength);
            // The shader takes the centre as shares of the screen's whole pixels.
            Vector4 center = new Vector4(Center.x / Screen.width, Center.y / Screen.height, 0, 0);
            material.SetVectorByName(Design.centerProperty, center);
        }
    }
}
