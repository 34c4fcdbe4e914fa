using VortaEngine;

namespace Ovx
{
    // Centres the screen-point image effect on the screen position of the owner's target and
    // drives its strength, fixed or from the curve, kept within 0.05 to 99.
    public class ScreenPointEffectEvent : CameraEffectEvent
    {
        const float kMinStrength = 0.05f;
        const float kMaxStrength = 99;

        public ScreenPointEffect ImageEffect;

        public ScreenPointEffectEvent(EffectEventComponent owner) :
            base(owner, CameraEffectKind.ScreenPoint, GameDesignData.EffectEvents.screenPointEffectUnsupportedMessage)
        {
        }

        public override void Configure(bool enable)
        {
            ImageEffect = AttachEffect<ScreenPointEffect>();
            if (ImageEffect == null)
                return;
            ImageEffect.Configure(Owner.ScreenPointShader);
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
            Camera camera = GetCamera();
            if (camera != null && Owner.ScreenPointTarget != null)
                ImageEffect.Center = camera.WorldToScreenPoint(Owner.ScreenPointTarget.position);
            float strength = Owner.ScreenPointStrengthSource != ValueSource.Constant
                ? Owner.ScreenPointCurve.Evaluate(ElapsedTime) : Owner.ScreenPointStrength;
            ImageEffect.Strength = Mathf.Clamp(strength, kMinStrength, kMaxStrength);
        }
    }
}
