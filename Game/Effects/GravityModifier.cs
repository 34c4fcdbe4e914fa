using VortaEngine;

namespace Ovx
{
    // Pulls a node along a direction in its layer's follow space, or toward a target.
    public class GravityModifier : NodeModifier
    {
        public const int kAlongDirection = 0;
        public const int kTowardTarget = 1;

        public AnimationCurve Curve;
        public Transform Target;
        public int Mode;
        public int UseCurve;
        public float Magnitude;
        /// Unit length, in the layer's follow space.
        public Vector3 Direction;
        public bool MovesVelocity;
        public ReferenceFrame TargetFrame;

        public GravityModifier(Transform target, int mode, int useCurve, bool movesVelocity, Vector3 direction, float magnitude, AnimationCurve curve, EffectNode node)
            : base(node, kGravity)
        {
            Curve = curve;
            Target = target;
            Mode = mode;
            UseCurve = useCurve;
            Magnitude = magnitude;
            Direction = Vector3.NormalizedOf(direction);
            MovesVelocity = movesVelocity;
            TargetFrame = node.Owner.ReferenceFrameOf(target);
        }

        public void SetTarget(Transform target)
        {
            Target = target;
            TargetFrame = Node.Owner.ReferenceFrameOf(target);
        }

        public override void Update(float step)
        {
            EffectNode node = Node;
            float m = Strength(UseCurve != 0, Curve, Magnitude);
            if (Mode == kAlongDirection)
            {
                ReferenceFrame follow = node.ReadFollowFrame();
                if (follow == null)
                    return;
                Vector3 turned = follow.Turn(Direction);
                if (MovesVelocity)
                    NodeMath.AddScaledTwice(ref node.Velocity, ref turned, m, step);
                else
                {
                    NodeMath.AddScaledTwice(ref node.Position, ref turned, m, step);
                    node.PositionMoved();
                }
            }
            else if (Mode == kTowardTarget)
            {
                if (!TargetFrame.Read(node.Owner.UpdateStamp) || !node.WorldPositionReady())
                    return;
                Vector3 d;
                NodeMath.Difference(ref TargetFrame.Position, ref node.ModifierWorldPosition, out d);
                // On the velocity the pull grows with the distance; on the position it is a
                // constant speed toward the target.
                if (MovesVelocity)
                    NodeMath.AddScaledTwice(ref node.Velocity, ref d, m, step);
                else
                {
                    Vector3 toward = Vector3.NormalizedOf(d);
                    NodeMath.AddScaledTwice(ref node.Position, ref toward, m, step);
                    node.PositionMoved();
                }
            }
        }
    }
}
