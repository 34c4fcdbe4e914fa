using VortaEngine;

namespace Ovx
{
    // Turns a node: its spin follows a curve over the node's age, or grows at a constant speed.
    public class RotationModifier : NodeModifier
    {
        public const int kConstant = 1;
        public const int kCurve = 2;

        public AnimationCurve Curve;
        public int Mode;
        /// Degrees per second.
        public float Speed;

        public RotationModifier(EffectNode node, AnimationCurve curve) : base(node, kRotation)
        {
            Curve = curve;
            Mode = kCurve;
        }

        public RotationModifier(EffectNode node, float speed) : base(node, kRotation)
        {
            Speed = speed;
            Mode = kConstant;
        }

        public override void Update(float step)
        {
            if (Mode == kCurve)
                Node.SpinAngle = Curve.Evaluate(Node.ElapsedTime);
            else if (Mode == kConstant)
                Node.SpinAngle += Speed * step;
        }
    }
}
