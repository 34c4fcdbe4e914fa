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
            EffectNode node = Node;
            float m = Strength(UseCurve != 0, Curve, Magnitude);
            // Per component in locals, each rounded where the vector operators and the engine's
            // vector functions round theirs (the runtime copies a vector through the stack at
            // every assignment and call). r = world position - centre; dist = |r|.
            float rx = node.ModifierWorldPosition.x - CenterFrame.Position.x;
            float ry = node.ModifierWorldPosition.y - CenterFrame.Position.y;
            float rz = node.ModifierWorldPosition.z - CenterFrame.Position.z;
            float dist = Mathf.Sqrt(rx * rx + ry * ry + rz * rz);
            if (FalloffMode != kNoFalloff && (FalloffDistance < dist || !(FalloffDistance > 0)))
                return;
            float fx = 0, fy = 0, fz = 0;
            if (Type == kAwayFromPoint)
            {
                // The point field needs no axis.
                if (dist > 0)
                {
                    fx = rx / dist;
                    fy = ry / dist;
                    fz = rz / dist;
                }
            }
            else
            {
                Vector3 f = PushDirection(CenterFrame.Turn(Axis), new Vector3(rx, ry, rz), dist);
                fx = f.x;
                fy = f.y;
                fz = f.z;
            }
            float w = 1;
            if (FalloffMode == kLinearFalloff)
                w = (FalloffDistance - dist) / FalloffDistance;
            else if (FalloffMode == kExponentialFalloff)
                w = Mathf.Exp(-dist / FalloffDistance);
            Timer += step;
            m = m / (Timer * Timer);
            float k = w * m * step;
            NodeMath.AddScaled(ref node.Velocity, fx, fy, fz, k);
        }

        // The zero vector where there is no push: at the centre point, on the line, or for an
        // unknown type. The update works the point field's out in place.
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
