using VortaEngine;

namespace Ovx
{
    // Scales a node: its scale follows two curves over the node's age, or changes at constant
    // rates without reaching or crossing zero.
    public class ScaleModifier : NodeModifier
    {
        public const int kConstant = 1;
        public const int kCurve = 2;

        public AnimationCurve CurveX;
        public AnimationCurve CurveY;
        public int Mode;
        /// Per second.
        public float SpeedX;
        public float SpeedY;

        public ScaleModifier(EffectNode node, AnimationCurve curveX, AnimationCurve curveY) : base(node, kScale)
        {
            CurveX = curveX;
            CurveY = curveY;
            Mode = kCurve;
        }

        public ScaleModifier(EffectNode node, float speedX, float speedY) : base(node, kScale)
        {
            SpeedX = speedX;
            SpeedY = speedY;
            Mode = kConstant;
        }

        public override void Update(float step)
        {
            EffectNode node = Node;
            if (Mode == kCurve)
            {
                float age = node.ElapsedTime;
                if (node.Owner.ScaleCurveXForBoth)
                {
                    float s = node.Owner.ScaleCurveX.Evaluate(age);
                    node.Scale = new Vector2(s, s);
                }
                else
                    node.Scale = new Vector2(CurveX.Evaluate(age), CurveY.Evaluate(age));
            }
            else if (Mode == kConstant)
            {
                float x = node.Scale.x + SpeedX * step;
                float y = node.Scale.y + SpeedY * step;
                // A scale keeps its sign: it stops at its last value rather than reach zero.
                if (x * node.Scale.x > 0)
                    node.Scale.x = x;
                if (y * node.Scale.y > 0)
                    node.Scale.y = y;
            }
        }
    }
}
