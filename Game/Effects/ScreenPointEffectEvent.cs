using VortaEngine;

namespace Ovx
{
    // Centres the screen-point image effect on the screen position of the owner's target and
    // drives its strength, fixed or from the curve, kept within 0.05 to 99.
    public class ScreenPointEffectEvent : SingleShaderEffectEvent<ScreenPointEffect>
    {
        const float kMinStrength = 0.05f;
        const float kMaxStrength = 99;

        public ScreenPointEffectEvent(EffectEventComponent owner) :
            base(owner, CameraEffectKind.ScreenPoint, GameDesignData.EffectEvents.screenPointEffectUnsupportedMessage)
        {
        }

        protected override Shader EffectShader
        {
            get { return Owner.ScreenPointShader; }
        }

        public override void Update(float step)
        {
            if (!UpdatesEffect(step))
                return;
            ImageEffect.enabled = true;
            Camera camera = GetCamera();
            if (camera != null && Owner.ScreenPointTarget != null)
                ImageEffect.Center = camera.WorldToScreenPoint(Owner.ScreenPointTarget.position);
            float strength = Owner.ScreenPointStrengthSource != ValueSource.Constant
                ? Owner.ScreenPointCurve.Evaluate(ElapsedTime) : Owner.ScreenPointStrength;
            ImageEffect.Strength = Mathf.Clamp(strength, kMinStrength, kMaxStrength);
        }
    }
}
