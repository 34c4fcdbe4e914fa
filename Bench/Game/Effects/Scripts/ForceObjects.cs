using VortaEngine;

namespace EffectsBench
{
    // The flat loop's state of one node, as an object of its own.
    public sealed class ObjectNode
    {
        public Vector3 position, velocity, world, lastSourcePosition, currentPosition, lastPosition;
        public float elapsed, fieldTimer;
    }

    // One of the flat loop's six forces, called through an interface for each node: the shape of
    // the modifier chain (an object a force, a call a force and node) with nothing else of it.
    // Each takes its settings, as the flat loop's locals, once a step.
    public interface IObjectForce
    {
        void Apply(ObjectNode node, float step);
    }

    public sealed class ObjectVortex : IObjectForce
    {
        public Vector3 at, axis;
        public float maxSq, magnitude, attenuation;

        public void Apply(ObjectNode node, float step)
        {
            Vector3 r = node.world - at;
            float q = Vector3.SqrMagnitudeOf(r);
            if (!(q < 0.000001f) && !(maxSq < q))
            {
                Vector3 radial = r - axis * Vector3.Dot(axis, r);
                Vector3 t = radial == Vector3.zero ? radial : Vector3.NormalizedOf(Vector3.Cross(axis, radial));
                float k = magnitude * step / Mathf.Pow(Mathf.Sqrt(q), attenuation);
                node.velocity += t * k;
            }
        }
    }

    public sealed class ObjectGravity : IObjectForce
    {
        public Vector3 target;
        public float magnitude;

        public void Apply(ObjectNode node, float step)
        {
            node.velocity += (target - node.world) * magnitude * step;
        }
    }

    public sealed class ObjectAirflow : IObjectForce
    {
        public Vector3 sourceAt, direction;
        public float inheritVelocity, magnitude, maxSq, coneLimit, maxDistance, falloff;

        public void Apply(ObjectNode node, float step)
        {
            Vector3 s = (sourceAt - node.lastSourcePosition) * inheritVelocity / step;
            node.lastSourcePosition = sourceAt;
            Vector3 flow = s + direction * magnitude;
            float speed = flow.magnitude;
            Vector3 r = node.world - sourceAt;
            float q = Vector3.SqrMagnitudeOf(r);
            if (!(q >= maxSq))
            {
                Vector3 n = Vector3.NormalizedOf(r);
                if (!(Vector3.Dot(flow, n) < coneLimit))
                {
                    Vector3 g = n * speed;
                    if (!(Vector3.Dot(g, node.velocity - g) >= 0))
                        node.velocity += g * (step * Mathf.Pow(1 - Mathf.Sqrt(q) / maxDistance, falloff));
                }
            }
        }
    }

    public sealed class ObjectForceField : IObjectForce
    {
        public Vector3 at;
        public float falloffDistance, magnitude;

        public void Apply(ObjectNode node, float step)
        {
            Vector3 r = node.world - at;
            float dist = r.magnitude;
            if (!(falloffDistance < dist) && falloffDistance > 0)
            {
                Vector3 f = dist > 0 ? r / dist : Vector3.zero;
                float w = (falloffDistance - dist) / falloffDistance;
                float timer = node.fieldTimer + step;
                node.fieldTimer = timer;
                float m = magnitude / (timer * timer);
                node.velocity += f * (w * m * step);
            }
        }
    }

    public sealed class ObjectTurbulence : IObjectForce
    {
        public Vector3 at;
        public float maxDistance, magnitude, attenuation;

        public void Apply(ObjectNode node, float step)
        {
            float dist = (node.world - at).magnitude;
            if (!(maxDistance < dist))
            {
                float m = magnitude / (1 + dist * attenuation);
                float x = VortaEngine.Random.Range(-1.0f, 1.0f);
                float y = VortaEngine.Random.Range(-1.0f, 1.0f);
                float z = VortaEngine.Random.Range(-1.0f, 1.0f);
                node.velocity += new Vector3(x, y, z) * m;
            }
        }
    }

    public sealed class ObjectDrag : IObjectForce
    {
        public Vector3 at;
        public float magnitude, attenuation;

        public void Apply(ObjectNode node, float step)
        {
            float dist = (node.world - at).magnitude;
            float drag = magnitude * step * 1 / (1 + dist * attenuation);
            node.velocity = drag >= 1 ? Vector3.zero : node.velocity - drag * node.velocity;
        }
    }
}
