using System;
using System.Collections.Generic;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The six force modifiers on one node at rest or moving, stepped by hand: what each adds to the
// node's velocity or position, and what a zero step, a node at the centre or a missing reference
// transform leaves alone.
public static class TestForceModifiers
{
    class ForceCase
    {
        public string What;
        // Arranges the scene around the node (at Start, moving at Velocity) and makes the modifier.
        public Func<List<GameObject>, EffectNode, NodeModifier> Make;
        public Vector3 Start;
        public Vector3 Velocity;
        public float[] Steps;
        public Vector3 ExpectVelocity;
        public Vector3 ExpectPosition;
    }

    static readonly Vector3 X = new Vector3(1, 0, 0);

    static Transform Origin(List<GameObject> made)
    {
        return EffectNodeKit.Marker(made, "Centre", Vector3.zero);
    }

    static ForceFieldModifier PointField(List<GameObject> made, EffectNode n, int falloffMode, float falloffDistance)
    {
        return new ForceFieldModifier(Origin(made), null, ForceFieldModifier.kAwayFromPoint, 0, falloffMode, 8, falloffDistance, Vector3.zero, n);
    }

    static AirflowModifier FlowAlongX(List<GameObject> made, EffectNode n)
    {
        return new AirflowModifier(Origin(made), null, X, 0, 2, 0, false, 0, false, 0, 0, false, n);
    }

    static DragModifier Drag(List<GameObject> made, EffectNode n, bool useDirection)
    {
        return new DragModifier(Origin(made), useDirection, X, 10, false, 50, 0, n);
    }

    static readonly ForceCase[] kCases =
    {
        new ForceCase { What = "gravity along a direction, normalised at construction",
            Make = (made, n) => new GravityModifier(null, GravityModifier.kAlongDirection, 0, true, new Vector3(0, -2, 0), 9.8f, null, n),
            Steps = new[] { 0.1f }, ExpectVelocity = new Vector3(0, -0.98f, 0) },
        new ForceCase { What = "gravity toward a target moving the position at constant speed",
            Make = (made, n) => new GravityModifier(EffectNodeKit.Marker(made, "Target", new Vector3(10, 0, 0)), GravityModifier.kTowardTarget, 0, false, Vector3.zero, 5, null, n),
            Steps = new[] { 0.2f }, ExpectPosition = X },
        new ForceCase { What = "gravity toward a target on the velocity grows with the distance",
            Make = (made, n) => new GravityModifier(EffectNodeKit.Marker(made, "Target", new Vector3(10, 0, 0)), GravityModifier.kTowardTarget, 0, true, Vector3.zero, 5, null, n),
            Steps = new[] { 0.2f }, ExpectVelocity = new Vector3(10, 0, 0) },
        new ForceCase { What = "a point force field fading with the square of its timer: +16, then +4",
            Make = (made, n) => PointField(made, n, ForceFieldModifier.kNoFalloff, 0),
            Start = X, Steps = new[] { 0.5f }, ExpectVelocity = new Vector3(16, 0, 0) },
        new ForceCase { What = "the same force field a second step on",
            Make = (made, n) => PointField(made, n, ForceFieldModifier.kNoFalloff, 0),
            Start = X, Steps = new[] { 0.5f, 0.5f }, ExpectVelocity = new Vector3(20, 0, 0) },
        new ForceCase { What = "linear falloff halfway to its distance halves the push",
            Make = (made, n) => PointField(made, n, ForceFieldModifier.kLinearFalloff, 10),
            Start = new Vector3(5, 0, 0), Steps = new[] { 0.5f }, ExpectVelocity = new Vector3(8, 0, 0) },
        new ForceCase { What = "no push beyond the falloff distance",
            Make = (made, n) => PointField(made, n, ForceFieldModifier.kLinearFalloff, 10),
            Start = new Vector3(12, 0, 0), Steps = new[] { 0.5f }, ExpectVelocity = Vector3.zero },
        new ForceCase { What = "a plane force field pushes along its axis, away from the plane",
            Make = (made, n) => new ForceFieldModifier(Origin(made), null, ForceFieldModifier.kAwayFromPlane, 0, 0, 8, 0, new Vector3(0, 3, 0), n),
            Start = new Vector3(4, -1, 0), Steps = new[] { 0.5f }, ExpectVelocity = new Vector3(0, -16, 0) },
        new ForceCase { What = "a line force field pushes straight out from its line",
            Make = (made, n) => new ForceFieldModifier(Origin(made), null, ForceFieldModifier.kAwayFromLine, 0, 0, 8, 0, new Vector3(0, 1, 0), n),
            Start = new Vector3(0, 5, 2), Steps = new[] { 0.5f }, ExpectVelocity = new Vector3(0, 0, 16) },
        new ForceCase { What = "airflow accelerates a node at rest up to the flow and no further",
            Make = FlowAlongX, Steps = new[] { 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f }, ExpectVelocity = new Vector3(2, 0, 0) },
        new ForceCase { What = "airflow leaves a node already faster than the flow",
            Make = FlowAlongX, Velocity = new Vector3(3, 0, 0), Steps = new[] { 0.25f }, ExpectVelocity = new Vector3(3, 0, 0) },
        new ForceCase { What = "a vortex pushes along the tangent around its axis",
            Make = (made, n) => new VortexModifier(Origin(made), 0, 1, null, new Vector3(0, 1, 0), false, n),
            Start = new Vector3(2, 0, 0), Steps = new[] { 1.0f }, ExpectPosition = new Vector3(2, 0, -1) },
        new ForceCase { What = "a vortex gives a node on its axis no sideways push",
            Make = (made, n) => new VortexModifier(Origin(made), 0, 1, null, new Vector3(0, 1, 0), false, n),
            Start = new Vector3(0, 3, 0), Steps = new[] { 1.0f }, ExpectPosition = new Vector3(0, 3, 0) },
        new ForceCase { What = "drag without a direction halves the velocity at magnitude 10 and step 0.05",
            Make = (made, n) => Drag(made, n, false), Velocity = new Vector3(2, 4, 0), Steps = new[] { 0.05f }, ExpectVelocity = new Vector3(1, 2, 0) },
        new ForceCase { What = "drag stops the node once magnitude times step reaches 1",
            Make = (made, n) => Drag(made, n, false), Velocity = new Vector3(2, 4, 0), Steps = new[] { 0.1f }, ExpectVelocity = Vector3.zero },
        new ForceCase { What = "drag along a direction speeds up a node moving against it (h = -1)",
            Make = (made, n) => Drag(made, n, true), Velocity = new Vector3(-1, 0, 0), Steps = new[] { 0.05f }, ExpectVelocity = new Vector3(-1.5f, 0, 0) },
        new ForceCase { What = "drag along a direction damps a node moving with it",
            Make = (made, n) => Drag(made, n, true), Velocity = new Vector3(1, 0, 0), Steps = new[] { 0.05f }, ExpectVelocity = new Vector3(0.5f, 0, 0) },

        // A paused effect steps by zero: nothing may divide by it.
        new ForceCase { What = "a force field at a zero step",
            Make = (made, n) => PointField(made, n, ForceFieldModifier.kNoFalloff, 0), Start = X, Steps = new[] { 0.0f }, ExpectVelocity = Vector3.zero },
        new ForceCase { What = "a force field after a zero step pushes as on its first step",
            Make = (made, n) => PointField(made, n, ForceFieldModifier.kNoFalloff, 0), Start = X, Steps = new[] { 0.0f, 0.5f }, ExpectVelocity = new Vector3(16, 0, 0) },
        new ForceCase { What = "airflow at a zero step",
            Make = FlowAlongX, Velocity = new Vector3(0.5f, 0, 0), Steps = new[] { 0.0f }, ExpectVelocity = new Vector3(0.5f, 0, 0) },
        new ForceCase { What = "a point force field on its centre pushes nowhere",
            Make = (made, n) => PointField(made, n, ForceFieldModifier.kNoFalloff, 0), Steps = new[] { 0.5f }, ExpectVelocity = Vector3.zero },
        new ForceCase { What = "an exponential falloff of distance 0 on its centre pushes nowhere",
            Make = (made, n) => new ForceFieldModifier(Origin(made), null, ForceFieldModifier.kAwayFromPlane, 0, ForceFieldModifier.kExponentialFalloff, 8, 0, X, n),
            Steps = new[] { 0.5f }, ExpectVelocity = Vector3.zero },

        // Without its reference transform a modifier skips the update.
        new ForceCase { What = "gravity toward a missing target",
            Make = (made, n) => new GravityModifier(null, GravityModifier.kTowardTarget, 0, true, Vector3.zero, 5, null, n),
            Start = X, Velocity = X, Steps = new[] { 0.2f }, ExpectVelocity = X, ExpectPosition = X },
        new ForceCase { What = "a force field without its centre",
            Make = (made, n) => new ForceFieldModifier(null, null, 1, 0, 0, 8, 0, Vector3.zero, n), Start = X, Velocity = X, Steps = new[] { 0.5f }, ExpectVelocity = X, ExpectPosition = X },
        new ForceCase { What = "airflow without its source",
            Make = (made, n) => new AirflowModifier(null, null, X, 0, 2, 0, false, 0, false, 0, 0, false, n), Start = X, Velocity = X, Steps = new[] { 0.5f }, ExpectVelocity = X, ExpectPosition = X },
        new ForceCase { What = "a vortex without its centre",
            Make = (made, n) => new VortexModifier(null, 0, 1, null, new Vector3(0, 1, 0), false, n), Start = X, Velocity = X, Steps = new[] { 0.5f }, ExpectVelocity = X, ExpectPosition = X },
        new ForceCase { What = "turbulence without its centre",
            Make = (made, n) => new TurbulenceModifier(null, null, 0, 1, 0, false, 0, n), Start = X, Velocity = X, Steps = new[] { 0.5f }, ExpectVelocity = X, ExpectPosition = X },
        new ForceCase { What = "drag along a direction without its centre",
            Make = (made, n) => new DragModifier(null, true, X, 10, false, 50, 0, n), Start = X, Velocity = X, Steps = new[] { 0.05f }, ExpectVelocity = X, ExpectPosition = X },
        new ForceCase { What = "a curve mode without its curve",
            Make = (made, n) => new GravityModifier(null, GravityModifier.kAlongDirection, 1, true, X, 5, null, n), Velocity = X, Steps = new[] { 0.2f }, ExpectVelocity = X },
    };

    public static void ForcesChangeVelocityAndPositionAsTabled()
    {
        EffectNodeKit.InObjects(made =>
        {
            foreach (ForceCase c in kCases)
            {
                EffectLayer layer = EffectNodeKit.Layer(made, "Layer");
                EffectNode node = EffectNodeKit.Node(layer, c.Start);
                node.Velocity = c.Velocity;
                NodeModifier modifier = c.Make(made, node);
                modifier.Reset();
                foreach (float step in c.Steps)
                    modifier.Update(step);
                Assert.IsTrue(EffectNodeKit.Finite(node.Velocity) && EffectNodeKit.Finite(node.Position), c.What + ": finite");
                Assert.IsTrue(EffectNodeKit.Near(c.ExpectVelocity, node.Velocity), c.What + ": velocity " + node.Velocity.ToString("F6"));
                Vector3 position = c.ExpectPosition == Vector3.zero && c.Start != Vector3.zero ? c.Start : c.ExpectPosition;
                Assert.IsTrue(EffectNodeKit.Near(position, node.Position), c.What + ": position " + node.Position.ToString("F6"));
            }
        });
    }

    public static void ForceFieldTimerRestartsWithTheNodeAndHoldsAtAZeroStep()
    {
        EffectNodeKit.InObjects(made =>
        {
            EffectNode node = EffectNodeKit.Node(EffectNodeKit.Layer(made, "Layer"), X);
            ForceFieldModifier field = PointField(made, node, ForceFieldModifier.kNoFalloff, 0);
            field.Update(0.5f);
            field.Update(0);
            Assert.AreEqual(0.5f, field.Timer, "a zero step leaves the timer");
            field.Reset();
            node.Velocity = Vector3.zero;
            field.Update(0.5f);
            Assert.IsTrue(EffectNodeKit.Near(new Vector3(16, 0, 0), node.Velocity), "after a reset the blast is strong again: " + node.Velocity);
        });
    }

    public static void UnknownForceFieldTypeLogsAnErrorEachUpdateAndPushesNothing()
    {
        EffectNodeKit.InObjects(made =>
        {
            EffectNode node = EffectNodeKit.Node(EffectNodeKit.Layer(made, "Odd field"), X);
            ForceFieldModifier field = new ForceFieldModifier(Origin(made), null, 7, 0, 0, 8, 0, X, node);
            List<string> log = LogCapture.During(() => { field.Update(0.5f); field.Update(0.5f); });
            Assert.AreEqual(2, log.FindAll(line => line.StartsWith("Error:") && line.Contains("Odd field")).Count, "one error per update: " + string.Join(" | ", log.ToArray()));
            Assert.IsTrue(node.Velocity == Vector3.zero, "no force");
        });
    }

    static float FromBits(string hex)
    {
        return BitConverter.ToSingle(BitConverter.GetBytes(uint.Parse(hex, System.Globalization.NumberStyles.HexNumber)), 0);
    }

    // Each update kicks the velocity by three draws of the engine's generator, x then y then z,
    // whatever the step, scaled by the magnitude and weakened by the distance when attenuated;
    // beyond its distance nothing. The cases come from the generator's model.
    public static void TurbulenceKicksAsTheGeneratorModelDraws()
    {
        string folder = Path.GetDirectoryName(typeof(TestForceModifiers).Assembly.Location);
        string[] lines = File.ReadAllLines(Path.Combine(Path.Combine(Path.Combine(folder, ".."), "EffectsReference"), "TurbulenceCases.txt"));
        Assert.IsTrue(lines.Length > 0, "cases");
        EffectNodeKit.InObjects(made =>
        {
            Transform centre = Origin(made);
            foreach (string line in lines)
            {
                string[] parts = line.Split(';');
                string[] given = parts[0].Trim().Split(' ');
                string[] expected = parts[1].Trim().Split(' ');
                Vector3 at = new Vector3(FromBits(given[3]), FromBits(given[4]), FromBits(given[5]));
                float maxDistance = FromBits(given[6]);
                EffectNode node = EffectNodeKit.Node(EffectNodeKit.Layer(made, "Layer"), at);
                TurbulenceModifier turbulence = new TurbulenceModifier(centre, null, 0, FromBits(given[2]), FromBits(given[1]), maxDistance > 0, maxDistance, node);
                VortaEngine.Random.seed = int.Parse(given[0]);
                int updates = int.Parse(given[7]);
                for (int u = 0; u < updates; ++u)
                    turbulence.Update(u % 2 == 0 ? 0.1f : 0.0f);
                Vector3 want = new Vector3(FromBits(expected[0]), FromBits(expected[1]), FromBits(expected[2]));
                Assert.IsTrue(node.Velocity.x == want.x && node.Velocity.y == want.y && node.Velocity.z == want.z,
                    line + ": " + node.Velocity.ToString("F7") + " against " + want.ToString("F7"));
            }
        });
    }

    static int Bits(float value)
    {
        return BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
    }

    static bool SameBits(Vector3 a, Vector3 b)
    {
        return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
    }

    static float Between(System.Random random, float low, float high)
    {
        return (float)(low + random.NextDouble() * (high - low));
    }

    static Vector3 Within(System.Random random, float extent)
    {
        return new Vector3(Between(random, -extent, extent), Between(random, -extent, extent), Between(random, -extent, extent));
    }

    static Quaternion AnyTurn(System.Random random)
    {
        return Quaternion.EulerDegrees(Between(random, -180, 180), Between(random, -180, 180), Between(random, -180, 180));
    }

    // The vortex, airflow and force field take their steps per component, rounded where the
    // vector operators round. Against the steps of their algorithms written with the operators,
    // over seeded settings, reference transforms and nodes (axes and directions off the
    // coordinate axes, so that every product rounds), every branch taken in many cases: the
    // velocity and position must agree in every bit.
    public static void VortexAirflowAndFieldMatchTheirVectorFormsBitForBit()
    {
        EffectNodeKit.InObjects(made =>
        {
            System.Random random = new System.Random(4105);
            EffectLayer layer = EffectNodeKit.Layer(made, "Layer");
            Transform centre = EffectNodeKit.Marker(made, "Centre", Vector3.zero);
            int pushed = 0;
            for (int i = 0; i < 3000; ++i)
            {
                layer.transform.position = Within(random, 4);
                layer.transform.rotation = AnyTurn(random);
                centre.position = Within(random, 4);
                centre.rotation = AnyTurn(random);
                EffectNode node = EffectNodeKit.Node(layer, Within(random, 8));
                node.Velocity = Within(random, 3);
                float step = Between(random, 0.005f, 0.1f);
                Vector3 world = node.GetWorldPosition();
                Vector3 v = node.Velocity;
                Vector3 p = node.Position;
                string what;
                NodeModifier modifier;
                switch (i % 3)
                {
                    case 0:
                    {
                        layer.VortexUseMaxDistance = random.Next(2) == 0;
                        layer.VortexMaxDistance = Between(random, 2, 12);
                        layer.VortexAttenuation = random.Next(3) == 0 ? 0 : Between(random, 0.1f, 1.5f);
                        layer.VortexMovesVelocity = random.Next(2) == 0;
                        // Now and then the node on the axis through the centre.
                        Vector3 axis = Within(random, 1);
                        if (random.Next(8) == 0)
                            node.Position = (centre.position + axis * Between(random, -2, 2) - layer.transform.position) + layer.transform.position;
                        world = node.GetWorldPosition();
                        p = node.Position;
                        VortexModifier vortex = new VortexModifier(centre, 0, Between(random, 0.2f, 4), null, axis, random.Next(2) == 0, node);
                        modifier = vortex;
                        what = "vortex";
                        Vector3 r = world - centre.position;
                        float q = Vector3.SqrMagnitudeOf(r);
                        if (q < 0.000001f || (layer.VortexUseMaxDistance && layer.VortexMaxDistance * layer.VortexMaxDistance < q))
                            break;
                        Vector3 a = vortex.AxisInFollowSpace ? layer.transform.rotation * vortex.Axis : vortex.Axis;
                        Vector3 radial = r - a * Vector3.Dot(a, r);
                        Vector3 t = radial == Vector3.zero ? radial : Vector3.NormalizedOf(Vector3.Cross(a, radial));
                        float k = vortex.Magnitude * step;
                        if (layer.VortexAttenuation >= 0.0001f)
                            k = vortex.Magnitude * step / Mathf.Pow(Mathf.Sqrt(q), layer.VortexAttenuation);
                        if (layer.VortexMovesVelocity)
                            v += t * k;
                        else
                            p += t * k;
                        ++pushed;
                        break;
                    }
                    case 1:
                    {
                        bool useMax = random.Next(2) == 0;
                        bool useCone = random.Next(3) != 0;
                        AirflowModifier flow = new AirflowModifier(centre, null, Within(random, 1), 0, Between(random, 0.5f, 4), random.Next(3) == 0 ? 0 : Between(random, 0.2f, 2),
                                                                   useMax, Between(random, 4, 14), useCone, Between(random, 0.2f, 1.5f), Between(random, 0, 1), random.Next(2) == 0, node);
                        modifier = flow;
                        what = "airflow";
                        // The source moved since the node's last update.
                        Vector3 last = flow.LastSourcePosition;
                        centre.position = last + Within(random, 2);
                        Vector3 source = centre.position;
                        Vector3 d = flow.DirectionInSourceSpace ? centre.rotation * flow.Direction : flow.Direction;
                        Vector3 s = (source - last) * flow.InheritVelocity / step;
                        Vector3 f = s + d * flow.Magnitude;
                        float speed = f.magnitude;
                        Vector3 r = world - source;
                        float q = Vector3.SqrMagnitudeOf(r);
                        if (useMax && q >= flow.MaxDistanceSq)
                            break;
                        Vector3 g = f;
                        if (useCone)
                        {
                            Vector3 n = Vector3.NormalizedOf(r);
                            if (Vector3.Dot(f, n) < flow.ConeLimit)
                                break;
                            g = n * speed;
                        }
                        if (Vector3.Dot(g, v - g) >= 0)
                            break;
                        float k = step;
                        if (useMax && flow.Falloff >= 0.000001f)
                            k = step * Mathf.Pow(1 - Mathf.Sqrt(q) / flow.MaxDistance, flow.Falloff);
                        v += g * k;
                        ++pushed;
                        break;
                    }
                    default:
                    {
                        int falloff = random.Next(3);
                        ForceFieldModifier field = new ForceFieldModifier(centre, null, random.Next(3), 0, falloff, Between(random, 1, 10), Between(random, 3, 14), Within(random, 1), node);
                        // Now and then the node on the field's centre.
                        if (random.Next(10) == 0)
                        {
                            node.Position = (centre.position - layer.transform.position) + layer.transform.position;
                            world = node.GetWorldPosition();
                            p = node.Position;
                        }
                        field.Timer = Between(random, 0, 0.5f);
                        float timer = field.Timer;
                        modifier = field;
                        what = "force field of type " + field.Type + ", falloff " + falloff;
                        Vector3 a = centre.rotation * field.Axis;
                        Vector3 r = world - centre.position;
                        float dist = r.magnitude;
                        if (falloff != 0 && (field.FalloffDistance < dist || !(field.FalloffDistance > 0)))
                            break;
                        Vector3 push;
                        if (field.Type == ForceFieldModifier.kAwayFromPlane)
                            push = Vector3.Dot(a, r) >= 0 ? a : -a;
                        else if (field.Type == ForceFieldModifier.kAwayFromPoint)
                            push = dist > 0 ? r / dist : Vector3.zero;
                        else
                        {
                            Vector3 radial = r - a * Vector3.Dot(a, r);
                            float length = radial.magnitude;
                            push = length > 0 ? radial / length : Vector3.zero;
                        }
                        float w = 1;
                        if (falloff == ForceFieldModifier.kLinearFalloff)
                            w = (field.FalloffDistance - dist) / field.FalloffDistance;
                        else if (falloff == ForceFieldModifier.kExponentialFalloff)
                            w = Mathf.Exp(-dist / field.FalloffDistance);
                        timer += step;
                        float m = field.Magnitude / (timer * timer);
                        v += push * (w * m * step);
                        ++pushed;
                        break;
                    }
                }
                layer.UpdateStamp++;
                modifier.Update(step);
                Assert.IsTrue(SameBits(v, node.Velocity) && SameBits(p, node.Position),
                              what + ", case " + i + ": velocity " + node.Velocity.ToString("R") + " where the operators give " + v.ToString("R") +
                                  ", position " + node.Position.ToString("R") + " against " + p.ToString("R"));
            }
            Assert.IsTrue(pushed > 1500, "most cases push the node: " + pushed + " of 3000");
        });
    }
}
