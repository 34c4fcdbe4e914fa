using VortaEngine;

namespace Ovx
{
    // One timed side effect of an effect (a camera shake, a sound, a light, an image effect, a
    // time-scale change), on a direct child of the effect. The effect initialises it once, advances
    // it with the effect's step while its object is active, and resets it when the effect restarts
    // or goes. The kinds of event fill these in; the base does nothing.
    public class EffectEventComponent : MonoBehaviour
    {
        // Camera shake: the springs' kicks at the start, their stiffness and damping (the share
        // of the velocity lost per frame), and the noise shaking that may follow.
        /// Force on the position spring when the shake starts.
        public Vector3 ShakePositionImpulse = new Vector3(0, 6, 0);
        /// Force on the rotation spring when the shake starts.
        public Vector3 ShakeRotationImpulse = new Vector3(0, 0, 0);
        public float ShakePositionStiffness = 0.3f;
        public float ShakePositionDamping = 0.1f;
        public float ShakeRotationStiffness = 0.1f;
        public float ShakeRotationDamping = 0.25f;
        /// Noise shaking after the impulse, for ShakeDuration seconds.
        public bool ShakeContinuous;
        public float ShakeStrength = 2;
        public ValueSource ShakeStrengthSource = ValueSource.Constant;
        /// Strength over the seconds of shaking, when ShakeStrengthSource is not Constant.
        public AnimationCurve ShakeStrengthCurve = new AnimationCurve(new Keyframe(0, 0, 0, 0), new Keyframe(1, 1, 0, 0));
        /// In seconds.
        public float ShakeDuration = 2;
        /// Roll force per unit of sideways force.
        public float ShakeRollFactor = 0.1f;

        public virtual void Initialize()
        {
        }

        /// step: the effect's step in seconds.
        public virtual void Advance(float step)
        {
        }

        public virtual void Reset()
        {
        }
    }
}
