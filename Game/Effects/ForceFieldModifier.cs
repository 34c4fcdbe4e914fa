using VortaEngine;

namespace Ovx
{
    // Pushes a node away from a plane, a point or a line, with a push that fades with the square
    // of the time since the node's reset, like a blast.
    public class ForceFieldModifier : NodeModifier
    {
        public const int kAwayFromPlane = 0;
        public const int kAwayFromPoint = 1;
        public const int kAwayFromLine = 2;
        public const int kNoFalloff = 0;
        public const int kLinearFalloff = 1;
        public const int kExponentialFalloff = 2;

        public AnimationCurve Curve;
        public Transform Center;
        public int Type;
        public int UseCurve;
        public int FalloffMode;
        public float Magnitude;
        public float FalloffDistance;
        /// Unit length, in the centre's space.
        public Vector3 Axis;
        /// Seconds since the node's reset.
        public float Timer;
        public ReferenceFrame CenterFrame;

        public ForceFieldModifier(Transform center, AnimationCurve curve, int type, int useCurve, int falloffMode, float magnitude, float falloffDistance, Vector3 axis, EffectNode node)
            : base(node, kForceField)
        {
            Curve = curve;
            Center = center;
            Type = type;
            UseCurve = useCurve;
            FalloffMode = falloffMode;
            Magnitude = magnitude;
            FalloffDistance = falloffDistance;
            Axis = Vector3.NormalizedOf(axis);
            CenterFrame = node.Owner.ReferenceFrameOf(center);
        }

        public override void Reset()
        {
            Timer = 0;
        }

        public override void Update(float step)
        {
            // A paused effect (zero step) would divide by a zero timer on the first update.
            if (!(step > 0) || !CenterFrame.Read(Node.Owner.UpdateStamp) || !Node.WorldPositionReady())
                return;
            float m = Strength(UseCurve != 0, Curve, Magnitude);
            // The point field needs no axis.
            Vector3 a = Type == kAwayFromPoint ? Axis : CenterFrame.Turn(Axis);
            Vector3 r;
            NodeMath.Difference(ref Node.ModifierWorldPosition, ref CenterFrame.Position, out r);
            float dist = r.magnitude;
            if (FalloffMode != kNoFalloff && (FalloffDistance < dist || !(FalloffDistance > 0)))
                return;
            Vector3 f = PushDirection(a, r, dist);
            float w = 1;
            if (FalloffMode == kLinearFalloff)
                w = (FalloffDistance - dist) / FalloffDistance;
            else if (FalloffMode == kExponentialFalloff)
                w = Mathf.Exp(-dist / FalloffDistance);
            Timer += step;
            m = m / (Timer * Timer);
            NodeMath.AddScaled(ref Node.Velocity, ref f, w * m * step);
        }

        // The zero vector where there is no push: at the centre point, on the line, or for an
        // unknown type.
        Vector3 PushDirection(Vector3 a, Vector3 r, float dist)
        {
            switch (Type)
            {
                case kAwayFromPlane:
                    return Vector3.Dot(a, r) >= 0 ? a : -a;
                case kAwayFromPoint:
                    return dist > 0 ? r / dist : Vector3.zero;
                case kAwayFromLine:
                    Vector3 radial = r - a * Vector3.Dot(a, r);
                    float length = radial.magnitude;
                    return length > 0 ? radial / length : Vector3.zero;
                default:
                    Debug.LogErrorWithContext("Effect layer " + Node.Owner.gameObject.name + " has a force field of unknown type " + Type + ": no force", Node.Owner);
                    return Vector3.zero;
            }
        }
    }
}
