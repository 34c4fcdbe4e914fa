using VortaEngine;

namespace Ovx
{
    // Carries a node along a flow from a source: the node accelerates toward the flow velocity at
    // a rate equal to the flow, and is no longer pushed once it moves at least as fast along it.
    public class AirflowModifier : NodeModifier
    {
        // Quarter turn in radians, as a float.
        const float kHalfPi = 1.5707964f;
        const float kMinFalloff = 0.000001f;

        public Transform Source;
        public AnimationCurve Curve;
        /// Unit length.
        public Vector3 Direction;
        public int UseCurve;
        public float Magnitude;
        /// Distance falloff exponent.
        public float Falloff;
        public bool UseMaxDistance;
        public float MaxDistance;
        public float MaxDistanceSq;
        public bool UseCone;
        public float ConeSize;
        /// Share of the source's own velocity added to the flow.
        public float InheritVelocity;
        public bool DirectionInSourceSpace;
        public Vector3 LastSourcePosition;
        public ReferenceFrame SourceFrame;
        /// The least cosine between the flow and a node's direction from the source inside the cone.
        public float ConeLimit;

        public AirflowModifier(Transform source, AnimationCurve curve, Vector3 direction, int useCurve, float magnitude, float falloff,
                               bool useMaxDistance, float maxDistance, bool useCone, float coneSize, float inheritVelocity,
                               bool directionInSourceSpace, EffectNode node)
            : base(node, kAirflow)
        {
            Source = source;
            Curve = curve;
            Direction = Vector3.NormalizedOf(direction);
            UseCurve = useCurve;
            Magnitude = magnitude;
            Falloff = falloff;
            UseMaxDistance = useMaxDistance;
            MaxDistance = maxDistance;
            MaxDistanceSq = maxDistance * maxDistance;
            UseCone = useCone;
            ConeSize = coneSize;
            InheritVelocity = inheritVelocity;
            DirectionInSourceSpace = directionInSourceSpace;
            if (source != null)
                LastSourcePosition = source.position;
            SourceFrame = node.Owner.ReferenceFrameOf(source);
            ConeLimit = useCone ? Mathf.Cos(kHalfPi * coneSize) : 0;
        }

        public override void Reset()
        {
            if (Source != null)
                LastSourcePosition = Source.position;
        }

        public override void Update(float step)
        {
            if (!SourceFrame.Read(Node.Owner.UpdateStamp))
                return;
            Vector3 sourcePosition = SourceFrame.Position;
            // The source's velocity share divides by the step: a paused effect (zero step) only
            // follows the source.
            if (!(step > 0))
            {
                LastSourcePosition = sourcePosition;
                return;
            }
            EffectNode node = Node;
            if (!node.WorldPositionReady())
                return;
            Vector3 d = DirectionInSourceSpace ? SourceFrame.Turn(Direction) : Direction;
            // (sourcePosition - LastSourcePosition) * InheritVelocity / step, rounded per step.
            Vector3 s;
            s.x = (float)((float)(sourcePosition.x - LastSourcePosition.x) * InheritVelocity) / step;
            s.y = (float)((float)(sourcePosition.y - LastSourcePosition.y) * InheritVelocity) / step;
            s.z = (float)((float)(sourcePosition.z - LastSourcePosition.z) * InheritVelocity) / step;
            LastSourcePosition = sourcePosition;
            float m = Strength(UseCurve != 0, Curve, Magnitude);
            Vector3 flow = s;
            NodeMath.AddScaled(ref flow, ref d, m);
            float speed = flow.magnitude;
            Vector3 r;
            NodeMath.Difference(ref node.ModifierWorldPosition, ref sourcePosition, out r);
            float q = Vector3.SqrMagnitudeOf(r);
            if (UseMaxDistance && q >= MaxDistanceSq)
                return;
            Vector3 target = flow;
            if (UseCone)
            {
                // Inside the cone the flow turns radial, away from the source.
                Vector3 n = Vector3.NormalizedOf(r);
                if (Vector3.Dot(flow, n) < ConeLimit)
                    return;
                target = n * speed;
            }
            Vector3 gain;
            NodeMath.Difference(ref node.Velocity, ref target, out gain);
            if (Vector3.Dot(target, gain) >= 0)
                return;
            float k = step;
            if (UseMaxDistance && Falloff >= kMinFalloff)
                k = step * Mathf.Pow(1 - Mathf.Sqrt(q) / MaxDistance, Falloff);
            NodeMath.AddScaled(ref node.Velocity, ref target, k);
        }
    }
}
