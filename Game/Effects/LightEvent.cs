using VortaEngine;

namespace Ovx
{
    // Switches the event's light on when it fires and off when it is reset, and sets its
    // intensity and range every frame it runs, fixed or sampled from the owner's curves.
    public class LightEvent : EffectEvent
    {
        public LightEvent(EffectEventComponent owner) : base(owner, EffectEventKind.Light)
        {
        }

        public override void Initialize()
        {
            if (Owner.EventLight == null)
            {
                Debug.LogWarningMessage(string.Format(GameDesignData.EffectEvents.lightMissingMessage, Owner.gameObject.name));
                return;
            }
            ElapsedTime = 0;
            Owner.EventLight.gameObject.SetActive(false);
        }

        public override void Reset()
        {
            base.Reset();
            if (Owner.EventLight != null)
                Owner.EventLight.gameObject.SetActive(false);
        }

        public override void Fire()
        {
            Fired = true;
            if (Owner.EventLight != null)
                Owner.EventLight.gameObject.SetActive(true);
        }

        public override void Update(float step)
        {
            Light light = Owner.EventLight;
            if (light == null)
                return;
            ElapsedTime += step;
            // The elapsed time already counts from the firing; the start time comes off once
            // more, so the curves are read at negative times for the first StartTime seconds.
            float at = ElapsedTime - Owner.StartTime;
            light.intensity = Sample(Owner.LightIntensitySource, Owner.LightIntensityCurve, Owner.LightIntensity, at);
            light.range = Sample(Owner.LightRangeSource, Owner.LightRangeCurve, Owner.LightRange, at);
        }

        // The light's sources take the curve only at exactly Curve, unlike the other kinds'.
        static float Sample(ValueSource source, AnimationCurve curve, float constant, float at)
        {
            return source == ValueSource.Curve && curve != null ? curve.Evaluate(at) : constant;
        }
    }
}
