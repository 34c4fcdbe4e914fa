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
            Vector3 r;
            NodeMath.Difference(ref Node.ModifierWorldPosition, ref CenterFrame.Position, out r);
            float m;
            if (Attenuation >= kMinAttenuation)
            {
                float dist = r.magnitude;
                m = Strength(UseCurve != 0, Curve, Magnitude);
                if (UseMaxDistance && MaxDistance < dist)
                    return;
                m = m / (1 + dist * Attenuation);
            }
            else
            {
                float q = Vector3.SqrMagnitudeOf(r);
                m = Strength(UseCurve != 0, Curve, Magnitude);
                if (UseMaxDistance && MaxDistanceSq < q)
                    return;
            }
            float x = VortaEngine.Random.Range(-1.0f, 1.0f);
            float y = VortaEngine.Random.Range(-1.0f, 1.0f);
            float z = VortaEngine.Random.Range(-1.0f, 1.0f);
            Vector3 push = new Vector3(x, y, z);
            NodeMath.AddScaled(ref Node.Velocity, ref push, m);
        }
    }
}
