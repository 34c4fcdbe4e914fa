using VortaEngine;

namespace Ovx
{
    // Shakes the camera it sits on through two springs, one on its local position and one on its
    // local Euler angles. A shake event adopts a shake with Setup, kicks the springs and enables
    // the component; a continuous shake also pushes them with coherent noise and random vertical
    // kicks until its duration runs out. It switches itself off once both springs are at rest.
    public class CameraShake : MonoBehaviour
    {
        // How often, per frame, a continuous shake kicks the camera vertically, and how hard at
        // most, as a share of the shake's strength.
        const float kKickOdds = 0.3f;
        const float kKickShare = 0.35f;
        // The fade budget runs down by this per frame of 1/60 s, a little less than a second per second.
        const float kFadePerFrame = 0.0166f;
        const float kRestThreshold = 0.00001f;

        public VectorSpring PositionSpring;
        public VectorSpring RotationSpring;
        /// The shake that runs, or ran last: kept after it ends.
        public EffectEventComponent Current;
        /// Seconds of continuous shaking so far.
        public float ShakeTime;
        /// Set by the shake event when a shake starts; never cleared.
        public bool Active;
        /// Fade budget, from the shake's duration down.
        public float Remaining;

        void Awake()
        {
            enabled = false;
        }

        public void CreateSprings()
        {
            PositionSpring = new VectorSpring(transform, SpringTarget.Position);
            PositionSpring.RestThreshold = kRestThreshold;
            RotationSpring = new VectorSpring(transform, SpringTarget.Rotation);
            RotationSpring.RestThreshold = kRestThreshold;
        }

        /// Adopts the settings of a shake and takes the camera's present pose as the springs' rest.
        public void Setup(EffectEventComponent settings)
        {
            Current = settings;
            float p = settings.ShakePositionStiffness;
            float q = settings.ShakePositionDamping;
            PositionSpring.Stiffness = new Vector3(p, p, p);
            PositionSpring.Damping = new Vector3(1 - q, 1 - q, 1 - q);
            p = settings.ShakeRotationStiffness;
            q = settings.ShakeRotationDamping;
            RotationSpring.Stiffness = new Vector3(p, p, p);
            RotationSpring.Damping = new Vector3(1 - q, 1 - q, 1 - q);
            ShakeTime = 0;
            PositionSpring.BindTarget();
            RotationSpring.BindTarget();
            Remaining = settings.ShakeDuration;
        }

        public EffectEventComponent GetCurrent()
        {
            return Current;
        }

        public bool IsSettled()
        {
            return PositionSpring.IsAtRest() && RotationSpring.IsAtRest();
        }

        void Update()
        {
            if (PositionSpring == null || RotationSpring == null)
                return;
            ApplyShake();
            if (IsSettled())
            {
                enabled = false;
                return;
            }
            PositionSpring.Update();
            RotationSpring.Update();
        }

        /// The continuous part of a shake: one frame of noise force, roll and vertical kick.
        public void ApplyShake()
        {
            if (Current == null || !Current.ShakeContinuous || Remaining <= 0 || !Active || ShakeTime > Current.ShakeDuration)
                return;
            float dt = Time.deltaTime;
            ShakeTime += dt;
            Remaining -= kFadePerFrame * (60 * dt);
            float strength = Current.ShakeStrengthSource != ValueSource.Constant
                ? Current.ShakeStrengthCurve.Evaluate(ShakeTime) : Current.ShakeStrength;
            Vector3 n = ShakeNoise.Delta(1);
            float fade = Mathf.Min(Remaining, 1);
            Vector3 force = new Vector3(n.x * strength, 0, n.z * strength) * fade;
            float kick = 0;
            if (Random.value < kKickOdds)
            {
                kick = Random.Range(0, strength * kKickShare) * fade;
                // Push back toward the rest height.
                if (PositionSpring.State.y >= PositionSpring.Rest.y)
                    kick = -kick;
            }
            PositionSpring.AddForce(force);
            RotationSpring.AddForce(new Vector3(0, 0, -2 * force.x) * Current.ShakeRollFactor);
            PositionSpring.AddForce(new Vector3(0, kick, 0));
        }
    }
}
