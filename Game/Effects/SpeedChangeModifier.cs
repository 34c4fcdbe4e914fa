using VortaEngine;

namespace Ovx
{
    // Speeds a node up or slows it down along its direction of motion; a node slowed to a stop
    // stays stopped instead of reversing.
    public class SpeedChangeModifier : NodeModifier
    {
        public AnimationCurve Curve;
        /// Speed change per second.
        public float Rate;
        /// Non-zero: the curve's value is added once per update, not scaled by the step.
        public int UseCurve;

        public SpeedChangeModifier(float rate, int useCurve, AnimationCurve curve, EffectNode node) : base(node, kSpeedChange)
        {
            Rate = rate;
            UseCurve = useCurve;
            Curve = curve;
        }

        public override void Update(float step)
        {
            Vector3 velocity = Node.Velocity;
            float change = UseCurve != 0 ? Strength(true, Curve, 0) : Rate * step;
            Vector3 changed = velocity + Vector3.NormalizedOf(velocity) * change;
            Node.Velocity = Vector3.Dot(changed, velocity) > 0 ? changed : Vector3.zero;
        }
    }
}
