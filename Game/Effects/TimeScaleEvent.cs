using VortaEngine;

namespace Ovx
{
    // Sets the global time scale when it fires and puts it back to 1 after its duration in real
    // seconds, or when it is reset.
    public class TimeScaleEvent : EffectEvent
    {
        public TimeScaleEvent(EffectEventComponent owner) : base(owner, EffectEventKind.TimeScale)
        {
        }

        public override void Fire()
        {
            Fired = true;
            Time.timeScale = Owner.TimeScaleValue;
        }

        public override void Update(float step)
        {
            ElapsedTime += step;
            // The effect's step follows the time scale this event set, so dividing by it gives
            // real seconds. A scale of 0 gives steps of 0 and holds until the event is reset.
            if (ElapsedTime / Owner.TimeScaleValue > Owner.TimeScaleDuration)
                Time.timeScale = 1;
        }

        public override void Reset()
        {
            base.Reset();
            Time.timeScale = 1;
        }
    }
}
