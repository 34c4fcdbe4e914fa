using VortaEngine;

namespace Ovx
{
    // Swirls a node around an axis through a centre: the push is purely tangential, so nodes drift
    // outward as they circle.
    public class VortexModifier : NodeModifier
    {
        public const int kCurveMagnitude = 1;
        // Closer to the centre than this (squared) a node has no tangent.
        const float kMinDistanceSq = 0.000001f;
        const float kMinAttenuation = 0.0001f;

        public AnimationCurve Curve;
        public Transform Center;
        /// Unit length.
        public Vector3 Axis;
        public int Mode;
        public bool AxisInFollowSpace;
        public float Magnitude;
        public ReferenceFrame CenterFrame;

        public VortexModifier(Transform center, int mode, float magnitude, AnimationCurve curve, Vector3 axis, bool axisInFollowSpace, EffectNode node)
            : base(node, kVortex)
        {
            Curve = curve;
            Center = center;
            Axis = axis;
            Mode = mode;
            AxisInFollowSpace = axisInFollowSpace;
            Magnitude = magnitude;
            if (node.Owner.VortexRandomAxis)
            {
                float x = VortaEngine.Random.Range(-1.0f, 1.0f);
                float y = VortaEngine.Random.Range(-1.0f, 1.0f);
                float z = VortaEngine.Random.Range(-1.0f, 1.0f);
                Axis = new Vector3(x, y, z);
            }
            Axis = Vector3.NormalizedOf(Axis);
            CenterFrame = node.Owner.ReferenceFrameOf(center);
        }

        public override void Update(float step)
        {
            EffectNode node = Node;
            EffectLayer layer = node.Owner;
            if (!CenterFrame.Read(layer.UpdateStamp) || !node.WorldPositionReady())
                return;
            // Per component in locals, each rounded where the vector operators and the engine's
            // vector functions round theirs (the runtime copies a vector through the stack at
            // every assignment and call). r = world position - centre; q = |r|².
            float rx = node.ModifierWorldPosition.x - CenterFrame.Position.x;
            float ry = node.ModifierWorldPosition.y - CenterFrame.Position.y;
            float rz = node.ModifierWorldPosition.z - CenterFrame.Position.z;
            float q = rx * rx + ry * ry + rz * rz;
            if (q < kMinDistanceSq)
                return;
            if (layer.VortexUseMaxDistance && layer.VortexMaxDistance * layer.VortexMaxDistance < q)
                return;
            float ax = Axis.x, ay = Axis.y, az = Axis.z;
            if (AxisInFollowSpace)
            {
                // The node follows the layer's follow transform.
                ReferenceFrame follow = node.ReadFollowFrame();
                if (follow == null)
                    return;
                Vector3 turned = follow.Turn(Axis);
                ax = turned.x;
                ay = turned.y;
                az = turned.z;
            }
            // radial = r - a (a · r).
            float along = ax * rx + ay * ry + az * rz;
            float radialX = rx - (float)(ax * along);
            float radialY = ry - (float)(ay * along);
            float radialZ = rz - (float)(az * along);
            // t = radial when it is the zero vector, else normalised(a × radial).
            float tx = radialX, ty = radialY, tz = radialZ;
            if (!NodeMath.EqualsZero(radialX, radialY, radialZ))
            {
                float cx = ay * radialZ - az * radialY;
                float cy = az * radialX - ax * radialZ;
                float cz = ax * radialY - ay * radialX;
                float length = Mathf.Sqrt(cx * cx + cy * cy + cz * cz);
                tx = 0;
                ty = 0;
                tz = 0;
                if (length > kNormalizeEpsilon)
                {
                    tx = cx / length;
                    ty = cy / length;
                    tz = cz / length;
                }
            }
            float m = Strength(Mode == kCurveMagnitude, Curve, Magnitude);
            float k = m * step;
            if (layer.VortexAttenuation >= kMinAttenuation)
                k = m * step / Mathf.Pow(Mathf.Sqrt(q), layer.VortexAttenuation);
            if (layer.VortexMovesVelocity)
                NodeMath.AddScaled(ref node.Velocity, tx, ty, tz, k);
            else
            {
                NodeMath.AddScaled(ref node.Position, tx, ty, tz, k);
                node.PositionMoved();
            }
        }
    }
}
