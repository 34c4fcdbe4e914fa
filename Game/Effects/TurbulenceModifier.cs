using VortaEngine;

namespace Ovx
{
    // Kicks a node's velocity by a random vector once per update, whatever the step, weaker with
    // the distance from a centre when attenuated.
    public class TurbulenceModifier : NodeModifier
    {
        const float kMinAttenuation = 0.000001f;

        public AnimationCurve Curve;
        public Transform Center;
        public int UseCurve;
        public float Magnitude;
        public float Attenuation;
        public bool UseMaxDistance;
        public float MaxDistance;
        public float MaxDistanceSq;
        public ReferenceFrame CenterFrame;

        public TurbulenceModifier(Transform center, AnimationCurve curve, int useCurve, float magnitude, float attenuation, bool useMaxDistance, float maxDistance, EffectNode node)
            : base(node, kTurbulence)
        {
            Curve = curve;
            Center = center;
            UseCurve = useCurve;
            Magnitude = magnitude;
            Attenuation = attenuation;
            UseMaxDistance = useMaxDistance;
            MaxDistance = maxDistance;
            MaxDistanceSq = maxDistance * maxDistance;
            CenterFrame = node.Owner.ReferenceFrameOf(center);
        }

        public override void Update(float step)
        {
            if (!CenterFrame.Read(Node.Owner.UpdateStamp) || !Node.WorldPositionReady())
                return;
            // r = world position - centre, per component (the runtime copies a vector through the
            // stack at every assignment and call), rounded as the vector operators round.
            EffectNode node = Node;
            float rx = node.ModifierWorldPosition.x - CenterFrame.Position.x;
            float ry = node.ModifierWorldPosition.y - CenterFrame.Position.y;
            float rz = node.ModifierWorldPosition.z - CenterFrame.Position.z;
            float m;
            if (Attenuation >= kMinAttenuation)
            {
                float dist = Mathf.Sqrt(rx * rx + ry * ry + rz * rz);
                m = Strength(UseCurve != 0, Curve, Magnitude);
                if (UseMaxDistance && MaxDistance < dist)
                    return;
                m = m / (1 + dist * Attenuation);
            }
            else
            {
                float q = rx * rx + ry * ry + rz * rz;
                m = Strength(UseCurve != 0, Curve, Magnitude);
                if (UseMaxDistance && MaxDistanceSq < q)
                    return;
            }
            float x = VortaEngine.Random.Range(-1.0f, 1.0f);
            float y = VortaEngine.Random.Range(-1.0f, 1.0f);
            float z = VortaEngine.Random.Range(-1.0f, 1.0f);
            NodeMath.AddScaled(ref node.Velocity, x, y, z, m);
        }
    }
}
