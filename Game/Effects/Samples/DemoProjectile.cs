using VortaEngine;

namespace Ovx
{
    // A projectile for the showcase: it flies backward along its forward axis, faster and
    // faster, and every BurstInterval seconds its trail stops and, when it names one, an effect
    // bursts where it is. Its trail is the effect on its own object, so the trail stopping takes
    // the projectile out of the scene until the showcase launches it again.
    public class DemoProjectile : MonoBehaviour
    {
        /// The registry's effect to burst; empty: none.
        public string EffectName = "";
        public EffectRegistry Registry;
        /// The effect of its own object, found at start.
        public EffectComponent TrailEffect;
        /// Seconds.
        public float BurstInterval = 3.0f;
        /// Units per second, and units per second per second.
        public float StartSpeed = 50.0f;
        public float Acceleration = 10.0f;
        public float Timer;
        public float Speed;

        void Start()
        {
            TrailEffect = GetComponent(typeof(EffectComponent)) as EffectComponent;
            Reset();
        }

        public void Reset()
        {
            Speed = StartSpeed;
            Timer = 0;
        }

        void Update()
        {
            float step = Time.deltaTime;
            Timer += step;
            if (Timer > BurstInterval)
            {
                Timer = 0;
                if (TrailEffect != null)
                    TrailEffect.Deactivate();
                if (!string.IsNullOrEmpty(EffectName) && Registry != null)
                    Registry.PlayAt(EffectName, transform.position);
            }
            Speed += Acceleration * step;
            transform.Translate(-transform.worldAxisZ * Speed * step, CoordinateSpace.World);
        }
    }
}
