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
            Vector3 r;
            NodeMath.Difference(ref node.ModifierWorldPosition, ref CenterFrame.Position, out r);
            float q = Vector3.SqrMagnitudeOf(r);
            if (q < kMinDistanceSq)
                return;
            if (layer.VortexUseMaxDistance && layer.VortexMaxDistance * layer.VortexMaxDistance < q)
                return;
            Vector3 a = Axis;
            if (AxisInFollowSpace)
            {
                // The node follows the layer's follow transform.
                ReferenceFrame follow = node.ReadFollowFrame();
                if (follow == null)
                    return;
                a = follow.Turn(Axis);
            }
            Vector3 radial = r;
            NodeMath.SubtractScaled(ref radial, ref a, Vector3.Dot(a, r));
            Vector3 t = radial == Vector3.zero ? radial : Vector3.NormalizedOf(Vector3.Cross(a, radial));
            float m = Strength(Mode == kCurveMagnitude, Curve, Magnitude);
            float k = m * step;
            if (layer.VortexAttenuation >= kMinAttenuation)
                k = m * step / Mathf.Pow(Mathf.Sqrt(q), layer.VortexAttenuation);
            if (layer.VortexMovesVelocity)
                NodeMath.AddScaled(ref node.Velocity, ref t, k);
            else
            {
                NodeMath.AddScaled(ref node.Position, ref t, k);
                node.PositionMoved();
            }
        }
    }
}
