using VortaEngine;

namespace Ovx
{
    // Damps a node's velocity, weaker with the distance from a centre when attenuated. With a
    // direction only motion along it is damped; motion against it is sped up by the same rule.
    public class DragModifier : NodeModifier
    {
        public Transform Center;
        public bool UseDirection;
        /// In the centre's space; not normalised.
        public Vector3 Direction;
        public float Magnitude;
        public bool UseMaxDistance;
        public float MaxDistance;
        public float Attenuation;
        public ReferenceFrame CenterFrame;

        public DragModifier(Transform center, bool useDirection, Vector3 direction, float magnitude, bool useMaxDistance, float maxDistance, float attenuation, EffectNode node)
            : base(node, kDrag)
        {
            Center = center;
            UseDirection = useDirection;
            Direction = direction;
            Magnitude = magnitude;
            UseMaxDistance = useMaxDistance;
            MaxDistance = maxDistance;
            Attenuation = attenuation;
            CenterFrame = node.Owner.ReferenceFrameOf(center);
        }

        public override void Update(float step)
        {
            EffectNode node = Node;
            float k = Magnitude * step;
            if (UseDirection || Attenuation != 0)
            {
                if (!CenterFrame.Read(node.Owner.UpdateStamp) || !node.WorldPositionReady())
                    return;
                Vector3 fromCenter;
                NodeMath.Difference(ref node.ModifierWorldPosition, ref CenterFrame.Position, out fromCenter);
                float dist = fromCenter.magnitude;
                if (UseMaxDistance && MaxDistance < dist)
                    return;
                // Along (1, 1, 1) when the direction is zero.
                float h = 1;
                if (UseDirection)
                {
                    Vector3 e = Direction != Vector3.zero ? Vector3.NormalizedOf(CenterFrame.Turn(Direction)) : Vector3.one;
                    h = Vector3.Dot(Vector3.NormalizedOf(node.Velocity), e);
                }
                k = Magnitude * step * h / (1 + dist * Attenuation);
                if (k >= 1)
                    node.Velocity = Vector3.zero;
                else
                    NodeMath.SubtractScaled(ref node.Velocity, ref node.Velocity, k);
                return;
            }
            else if (UseMaxDistance)
            {
                if (k == 0 || !CenterFrame.Read(node.Owner.UpdateStamp) || !node.WorldPositionReady())
                    return;
                if (MaxDistance * MaxDistance < Vector3.SqrMagnitudeOf(node.ModifierWorldPosition - CenterFrame.Position))
                    return;
            }
            if (k >= 1)
                node.Velocity = Vector3.zero;
            else
                NodeMath.Scale(ref node.Velocity, 1 - k);
        }
    }
}
