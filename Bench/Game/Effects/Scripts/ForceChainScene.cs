using System.Collections.Generic;
using Ovx;
using VortaEngine;

namespace EffectsBench
{
    // The two sides of the force-chain benchmark over the same seeded start: effect nodes of one
    // layer with all six force modifiers (vortex, gravity toward a target, airflow in a cone, a
    // point force field with linear falloff, attenuated turbulence, attenuated drag), each node
    // stepped by EffectNode.Update; and one flat loop over plain arrays doing the same formulas
    // for the same settings in the same order, with the reference transforms read once per step.
    // The layer's follow transform sits unrotated at the origin with the effect scale 1, so a
    // node's world position is its position.
    public static class ForceChainScene
    {
        const float kStep = 1.0f / 60.0f;
        const int kSeed = 2025;

        static EffectLayer layer;
        static EffectNode[] nodes;
        static Transform vortexCenter, gravityTarget, airflowSource, fieldCenter;
        static Vector3[] startPositions, startVelocities;
        // The flat side's state.
        static Vector3[] position, velocity, currentPosition, lastPosition, lastSourcePosition;
        static float[] elapsed, fieldTimer;
        // The side of the flat loop through node objects and six force objects.
        static ObjectNode[] objectNodes;
        static ObjectVortex objectVortex = new ObjectVortex();
        static ObjectGravity objectGravity = new ObjectGravity();
        static ObjectAirflow objectAirflow = new ObjectAirflow();
        static ObjectForceField objectField = new ObjectForceField();
        static ObjectTurbulence objectTurbulence = new ObjectTurbulence();
        static ObjectDrag objectDrag = new ObjectDrag();
        static readonly IObjectForce[] objectForces = { objectVortex, objectGravity, objectAirflow, objectField, objectTurbulence, objectDrag };

        public static System.Type LayerType() { return typeof(EffectLayer); }

        // The runtime counts the bytes a thread allocates; the class library the scripts build
        // against does not show it. Null when the runtime has no such count.
        static readonly System.Func<long> AllocatedBytes = FindAllocatedBytes();

        static System.Func<long> FindAllocatedBytes()
        {
            System.Reflection.MethodInfo method = typeof(System.GC).GetMethod("GetAllocatedBytesForCurrentThread",
                                                                              System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static);
            return method != null ? (System.Func<long>)System.Delegate.CreateDelegate(typeof(System.Func<long>), method) : null;
        }

        // The bytes this thread has allocated so far, or -1 when the runtime does not count them.
        public static long Allocated() { return AllocatedBytes != null ? AllocatedBytes() : -1; }

        // The collections of the young generation so far.
        public static int Collections() { return System.GC.CollectionCount(0); }

        static Transform Marker(string name, Vector3 at)
        {
            GameObject marker = new GameObject(name);
            marker.transform.position = at;
            return marker.transform;
        }

        public static void Make(int count)
        {
            GameObject holder = new GameObject("Force chain");
            layer = (EffectLayer)holder.AddComponentOfType(typeof(EffectLayer));
            layer.FollowTransform = holder.transform;
            vortexCenter = Marker("Vortex", Vector3.zero);
            gravityTarget = Marker("Target", new Vector3(0, 5, 0));
            airflowSource = Marker("Source", new Vector3(-5, 0, 0));
            fieldCenter = Marker("Field", new Vector3(1, 0, 0));

            layer.VortexEnabled = true;
            layer.VortexCenter = vortexCenter;
            layer.VortexMagnitude = 1;
            layer.VortexAttenuation = 0.5f;
            layer.VortexMovesVelocity = true;
            layer.VortexUseMaxDistance = true;
            layer.VortexMaxDistance = 50;
            layer.GravityEnabled = true;
            layer.GravityMode = GravityModifier.kTowardTarget;
            layer.GravityTarget = gravityTarget;
            layer.GravityMagnitude = 0.5f;
            layer.AirflowEnabled = true;
            layer.AirflowSource = airflowSource;
            layer.AirflowDirection = new Vector3(1, 0, 0);
            layer.AirflowMagnitude = 2;
            layer.AirflowFalloff = 1;
            layer.AirflowUseMaxDistance = true;
            layer.AirflowMaxDistance = 40;
            layer.AirflowUseCone = true;
            layer.AirflowConeSize = 0.5f;
            layer.AirflowInheritVelocity = 0.5f;
            layer.AirflowDirectionInSourceSpace = true;
            layer.ForceFieldEnabled = true;
            layer.ForceFieldCenter = fieldCenter;
            layer.ForceFieldType = ForceFieldModifier.kAwayFromPoint;
            layer.ForceFieldFalloffMode = ForceFieldModifier.kLinearFalloff;
            layer.ForceFieldFalloffDistance = 30;
            layer.ForceFieldMagnitude = 8;
            layer.TurbulenceEnabled = true;
            layer.TurbulenceCenter = vortexCenter;
            layer.TurbulenceMagnitude = 0.1f;
            layer.TurbulenceAttenuation = 0.1f;
            layer.TurbulenceUseMaxDistance = true;
            layer.TurbulenceMaxDistance = 40;
            layer.DragEnabled = true;
            layer.DragCenter = vortexCenter;
            layer.DragMagnitude = 1;
            layer.DragAttenuation = 0.05f;

            VortaEngine.Random.seed = kSeed;
            nodes = new EffectNode[count];
            startPositions = new Vector3[count];
            startVelocities = new Vector3[count];
            for (int i = 0; i < count; ++i)
            {
                EffectNode node = new EffectNode(i, layer.FollowTransform, false, layer);
                node.Modifiers = layer.CreateModifiers(node);
                node.LifeTime = -1;
                nodes[i] = node;
                startPositions[i] = new Vector3(VortaEngine.Random.Range(-10.0f, 10.0f), VortaEngine.Random.Range(-10.0f, 10.0f), VortaEngine.Random.Range(-10.0f, 10.0f));
                startVelocities[i] = new Vector3(VortaEngine.Random.Range(-1.0f, 1.0f), VortaEngine.Random.Range(-1.0f, 1.0f), VortaEngine.Random.Range(-1.0f, 1.0f));
            }
            position = new Vector3[count];
            velocity = new Vector3[count];
            currentPosition = new Vector3[count];
            lastPosition = new Vector3[count];
            lastSourcePosition = new Vector3[count];
            elapsed = new float[count];
            fieldTimer = new float[count];
            objectNodes = new ObjectNode[count];
            for (int i = 0; i < count; ++i)
                objectNodes[i] = new ObjectNode();
            Rewind();
        }

        // Both sides back to the seeded start, the generator too.
        public static void Rewind()
        {
            for (int i = 0; i < nodes.Length; ++i)
            {
                EffectNode node = nodes[i];
                foreach (NodeModifier modifier in node.Modifiers)
                    modifier.Reset();
                node.Position = startPositions[i];
                node.Velocity = startVelocities[i];
                node.ElapsedTime = 0;
            }
            RewindFlat();
        }

        static void RewindFlat()
        {
            for (int i = 0; i < nodes.Length; ++i)
            {
                position[i] = startPositions[i];
                velocity[i] = startVelocities[i];
                elapsed[i] = 0;
                fieldTimer[i] = 0;
                lastSourcePosition[i] = airflowSource.position;
                ObjectNode node = objectNodes[i];
                node.position = startPositions[i];
                node.velocity = startVelocities[i];
                node.elapsed = 0;
                node.fieldTimer = 0;
                node.lastSourcePosition = airflowSource.position;
            }
            VortaEngine.Random.seed = kSeed;
        }

        // What the layer's update does for its live nodes: a new count for the modifiers' reference
        // frames, then each node's update.
        public static void StepNodes()
        {
            layer.UpdateStamp++;
            for (int i = 0; i < nodes.Length; ++i)
                nodes[i].Update(kStep);
        }

        public static void StepFlat()
        {
            Flat(false);
        }

        // The flat loop doing as well what the nodes must do and it skips: each node's world
        // position from the follow transform's position (read once a step) and the effect's
        // scale, (position - follow / scale) + follow, for the forces to measure from.
        public static void StepFlatWorld()
        {
            Flat(true);
        }

        static void Flat(bool throughWorld)
        {
            EffectLayer l = layer;
            Vector3 followAt = l.FollowTransform.position;
            // The layer's parent has no effect component: unit scale, as the node takes it.
            float scale = 1.0f;
            float step = kStep;
            Vector3 vortexAt = vortexCenter.position;
            Vector3 vortexAxis = l.FollowTransform.rotation * Vector3.NormalizedOf(l.VortexAxis);
            float vortexMaxSq = l.VortexMaxDistance * l.VortexMaxDistance;
            Vector3 target = gravityTarget.position;
            Vector3 sourceAt = airflowSource.position;
            Vector3 flowDirection = airflowSource.rotation * Vector3.NormalizedOf(l.AirflowDirection);
            float flowMaxSq = l.AirflowMaxDistance * l.AirflowMaxDistance;
            float coneLimit = Mathf.Cos(1.5707964f * l.AirflowConeSize);
            Vector3 fieldAt = fieldCenter.position;
            float turbulenceMax = l.TurbulenceMaxDistance;
            Vector3 dragAt = vortexCenter.position;
            for (int i = 0; i < position.Length; ++i)
            {
                Vector3 p = position[i];
                Vector3 v = velocity[i];
                elapsed[i] += step;
                Vector3 world = throughWorld ? (p - new Vector3(followAt.x / scale, followAt.y / scale, followAt.z / scale)) + followAt : p;

                // Vortex on the velocity, attenuated, within its distance.
                Vector3 r = world - vortexAt;
                float q = Vector3.SqrMagnitudeOf(r);
                if (!(q < 0.000001f) && !(vortexMaxSq < q))
                {
                    Vector3 radial = r - vortexAxis * Vector3.Dot(vortexAxis, r);
                    Vector3 t = radial == Vector3.zero ? radial : Vector3.NormalizedOf(Vector3.Cross(vortexAxis, radial));
                    float k = l.VortexMagnitude * step / Mathf.Pow(Mathf.Sqrt(q), l.VortexAttenuation);
                    v += t * k;
                }

                // Gravity toward the target, on the velocity.
                v += (target - world) * l.GravityMagnitude * step;

                // Airflow from the source in its cone, with distance falloff.
                Vector3 s = (sourceAt - lastSourcePosition[i]) * l.AirflowInheritVelocity / step;
                lastSourcePosition[i] = sourceAt;
                Vector3 flow = s + flowDirection * l.AirflowMagnitude;
                float speed = flow.magnitude;
                r = world - sourceAt;
                q = Vector3.SqrMagnitudeOf(r);
                if (!(q >= flowMaxSq))
                {
                    Vector3 n = Vector3.NormalizedOf(r);
                    if (!(Vector3.Dot(flow, n) < coneLimit))
                    {
                        Vector3 g = n * speed;
                        if (!(Vector3.Dot(g, v - g) >= 0))
                            v += g * (step * Mathf.Pow(1 - Mathf.Sqrt(q) / l.AirflowMaxDistance, l.AirflowFalloff));
                    }
                }

                // A point force field with linear falloff, fading with its timer.
                r = world - fieldAt;
                float dist = r.magnitude;
                if (!(l.ForceFieldFalloffDistance < dist) && l.ForceFieldFalloffDistance > 0)
                {
                    Vector3 f = dist > 0 ? r / dist : Vector3.zero;
                    float w = (l.ForceFieldFalloffDistance - dist) / l.ForceFieldFalloffDistance;
                    float timer = fieldTimer[i] + step;
                    fieldTimer[i] = timer;
                    float m = l.ForceFieldMagnitude / (timer * timer);
                    v += f * (w * m * step);
                }

                // Attenuated turbulence within its distance: three draws, x, y, z.
                dist = (world - vortexAt).magnitude;
                if (!(turbulenceMax < dist))
                {
                    float m = l.TurbulenceMagnitude / (1 + dist * l.TurbulenceAttenuation);
                    float x = VortaEngine.Random.Range(-1.0f, 1.0f);
                    float y = VortaEngine.Random.Range(-1.0f, 1.0f);
                    float z = VortaEngine.Random.Range(-1.0f, 1.0f);
                    v += new Vector3(x, y, z) * m;
                }

                // Attenuated drag without a direction.
                dist = (world - dragAt).magnitude;
                float drag = l.DragMagnitude * step * 1 / (1 + dist * l.DragAttenuation);
                v = drag >= 1 ? Vector3.zero : v - drag * v;

                p += v * step;
                position[i] = p;
                velocity[i] = v;
                currentPosition[i] = p;
                lastPosition[i] = p;
            }
        }

        // The flat loop with its vector steps written per component as the nodes' are, rounded
        // where the operators round: the same values, without the runtime's copies of the vectors
        // into each operator.
        public static void StepFlatPerComponent()
        {
            EffectLayer l = layer;
            float step = kStep;
            Vector3 vortexAt = vortexCenter.position;
            Vector3 vortexAxis = l.FollowTransform.rotation * Vector3.NormalizedOf(l.VortexAxis);
            float vortexMaxSq = l.VortexMaxDistance * l.VortexMaxDistance;
            Vector3 target = gravityTarget.position;
            Vector3 sourceAt = airflowSource.position;
            Vector3 flowDirection = airflowSource.rotation * Vector3.NormalizedOf(l.AirflowDirection);
            float flowMaxSq = l.AirflowMaxDistance * l.AirflowMaxDistance;
            float coneLimit = Mathf.Cos(1.5707964f * l.AirflowConeSize);
            Vector3 fieldAt = fieldCenter.position;
            float turbulenceMax = l.TurbulenceMaxDistance;
            Vector3 dragAt = vortexCenter.position;
            for (int i = 0; i < position.Length; ++i)
            {
                Vector3 p = position[i];
                Vector3 v = velocity[i];
                elapsed[i] += step;
                Vector3 world = p;

                // Vortex on the velocity, attenuated, within its distance.
                Vector3 r;
                NodeMath.Difference(ref world, ref vortexAt, out r);
                float q = Vector3.SqrMagnitudeOf(r);
                if (!(q < 0.000001f) && !(vortexMaxSq < q))
                {
                    Vector3 radial = r;
                    NodeMath.SubtractScaled(ref radial, ref vortexAxis, Vector3.Dot(vortexAxis, r));
                    Vector3 t = radial == Vector3.zero ? radial : Vector3.NormalizedOf(Vector3.Cross(vortexAxis, radial));
                    float k = l.VortexMagnitude * step / Mathf.Pow(Mathf.Sqrt(q), l.VortexAttenuation);
                    NodeMath.AddScaled(ref v, ref t, k);
                }

                // Gravity toward the target, on the velocity.
                Vector3 dd;
                NodeMath.Difference(ref target, ref world, out dd);
                NodeMath.AddScaledTwice(ref v, ref dd, l.GravityMagnitude, step);

                // Airflow from the source in its cone, with distance falloff.
                Vector3 last = lastSourcePosition[i];
                float iv = l.AirflowInheritVelocity;
                Vector3 s;
                s.x = (float)((float)(sourceAt.x - last.x) * iv) / step;
                s.y = (float)((float)(sourceAt.y - last.y) * iv) / step;
                s.z = (float)((float)(sourceAt.z - last.z) * iv) / step;
                lastSourcePosition[i] = sourceAt;
                Vector3 flow = s;
                NodeMath.AddScaled(ref flow, ref flowDirection, l.AirflowMagnitude);
                float speed = flow.magnitude;
                NodeMath.Difference(ref world, ref sourceAt, out r);
                q = Vector3.SqrMagnitudeOf(r);
                if (!(q >= flowMaxSq))
                {
                    Vector3 n = Vector3.NormalizedOf(r);
                    if (!(Vector3.Dot(flow, n) < coneLimit))
                    {
                        Vector3 g = n * speed;
                        Vector3 gain;
                        NodeMath.Difference(ref v, ref g, out gain);
                        if (!(Vector3.Dot(g, gain) >= 0))
                            NodeMath.AddScaled(ref v, ref g, step * Mathf.Pow(1 - Mathf.Sqrt(q) / l.AirflowMaxDistance, l.AirflowFalloff));
                    }
                }

                // A point force field with linear falloff, fading with its timer.
                NodeMath.Difference(ref world, ref fieldAt, out r);
                float dist = r.magnitude;
                if (!(l.ForceFieldFalloffDistance < dist) && l.ForceFieldFalloffDistance > 0)
                {
                    Vector3 f = dist > 0 ? r / dist : Vector3.zero;
                    float w = (l.ForceFieldFalloffDistance - dist) / l.ForceFieldFalloffDistance;
                    float timer = fieldTimer[i] + step;
                    fieldTimer[i] = timer;
                    float m = l.ForceFieldMagnitude / (timer * timer);
                    NodeMath.AddScaled(ref v, ref f, w * m * step);
                }

                // Attenuated turbulence within its distance: three draws, x, y, z.
                Vector3 tv;
                NodeMath.Difference(ref world, ref vortexAt, out tv);
                dist = tv.magnitude;
                if (!(turbulenceMax < dist))
                {
                    float m = l.TurbulenceMagnitude / (1 + dist * l.TurbulenceAttenuation);
                    float x = VortaEngine.Random.Range(-1.0f, 1.0f);
                    float y = VortaEngine.Random.Range(-1.0f, 1.0f);
                    float z = VortaEngine.Random.Range(-1.0f, 1.0f);
                    Vector3 push = new Vector3(x, y, z);
                    NodeMath.AddScaled(ref v, ref push, m);
                }

                // Attenuated drag without a direction.
                Vector3 dv;
                NodeMath.Difference(ref world, ref dragAt, out dv);
                dist = dv.magnitude;
                float drag = l.DragMagnitude * step * 1 / (1 + dist * l.DragAttenuation);
                if (drag >= 1)
                    v = Vector3.zero;
                else
                    NodeMath.SubtractScaled(ref v, ref v, drag);

                NodeMath.AddScaled(ref p, ref v, step);
                position[i] = p;
                velocity[i] = v;
                currentPosition[i] = p;
                lastPosition[i] = p;
            }
        }

        // The flat loop through world positions, with each node an object and each force an
        // object called through an interface for each node, in the same order.
        public static void StepObjects()
        {
            EffectLayer l = layer;
            Vector3 followAt = l.FollowTransform.position;
            float scale = 1.0f;
            float step = kStep;
            objectVortex.at = vortexCenter.position;
            objectVortex.axis = l.FollowTransform.rotation * Vector3.NormalizedOf(l.VortexAxis);
            objectVortex.maxSq = l.VortexMaxDistance * l.VortexMaxDistance;
            objectVortex.magnitude = l.VortexMagnitude;
            objectVortex.attenuation = l.VortexAttenuation;
            objectGravity.target = gravityTarget.position;
            objectGravity.magnitude = l.GravityMagnitude;
            objectAirflow.sourceAt = airflowSource.position;
            objectAirflow.direction = airflowSource.rotation * Vector3.NormalizedOf(l.AirflowDirection);
            objectAirflow.inheritVelocity = l.AirflowInheritVelocity;
            objectAirflow.magnitude = l.AirflowMagnitude;
            objectAirflow.maxSq = l.AirflowMaxDistance * l.AirflowMaxDistance;
            objectAirflow.coneLimit = Mathf.Cos(1.5707964f * l.AirflowConeSize);
            objectAirflow.maxDistance = l.AirflowMaxDistance;
            objectAirflow.falloff = l.AirflowFalloff;
            objectField.at = fieldCenter.position;
            objectField.falloffDistance = l.ForceFieldFalloffDistance;
            objectField.magnitude = l.ForceFieldMagnitude;
            objectTurbulence.at = vortexCenter.position;
            objectTurbulence.maxDistance = l.TurbulenceMaxDistance;
            objectTurbulence.magnitude = l.TurbulenceMagnitude;
            objectTurbulence.attenuation = l.TurbulenceAttenuation;
            objectDrag.at = vortexCenter.position;
            objectDrag.magnitude = l.DragMagnitude;
            objectDrag.attenuation = l.DragAttenuation;
            IObjectForce[] forces = objectForces;
            for (int i = 0; i < objectNodes.Length; ++i)
            {
                ObjectNode node = objectNodes[i];
                node.elapsed += step;
                node.world = (node.position - new Vector3(followAt.x / scale, followAt.y / scale, followAt.z / scale)) + followAt;
                for (int k = 0; k < forces.Length; ++k)
                    forces[k].Apply(node, step);
                Vector3 p = node.position + node.velocity * step;
                node.position = p;
                node.currentPosition = p;
                node.lastPosition = p;
            }
        }

        static bool Same(Vector3 a, Vector3 b)
        {
            return System.BitConverter.ToInt32(System.BitConverter.GetBytes(a.x), 0) == System.BitConverter.ToInt32(System.BitConverter.GetBytes(b.x), 0)
                && System.BitConverter.ToInt32(System.BitConverter.GetBytes(a.y), 0) == System.BitConverter.ToInt32(System.BitConverter.GetBytes(b.y), 0)
                && System.BitConverter.ToInt32(System.BitConverter.GetBytes(a.z), 0) == System.BitConverter.ToInt32(System.BitConverter.GetBytes(b.z), 0);
        }

        // Runs the nodes the given steps from the start, then each flat loop from the same start
        // and seed, and counts the nodes whose position, velocity, age or field timer differ in any
        // bit, over the four loops.
        public static int Mismatches(int steps)
        {
            Rewind();
            for (int s = 0; s < steps; ++s)
                StepNodes();
            VortaEngine.Random.seed = kSeed;
            for (int s = 0; s < steps; ++s)
                StepFlat();
            int differ = Differing();
            RewindFlat();
            VortaEngine.Random.seed = kSeed;
            for (int s = 0; s < steps; ++s)
                StepFlatWorld();
            differ += Differing();
            RewindFlat();
            VortaEngine.Random.seed = kSeed;
            for (int s = 0; s < steps; ++s)
                StepFlatPerComponent();
            differ += Differing();
            RewindFlat();
            VortaEngine.Random.seed = kSeed;
            for (int s = 0; s < steps; ++s)
                StepObjects();
            for (int i = 0; i < nodes.Length; ++i)
            {
                ObjectNode node = objectNodes[i];
                position[i] = node.position;
                velocity[i] = node.velocity;
                currentPosition[i] = node.currentPosition;
                elapsed[i] = node.elapsed;
                fieldTimer[i] = node.fieldTimer;
            }
            return differ + Differing();
        }

        static int Differing()
        {
            int differ = 0;
            for (int i = 0; i < nodes.Length; ++i)
            {
                EffectNode node = nodes[i];
                ForceFieldModifier field = (ForceFieldModifier)node.Modifiers.Find(m => m.Kind == NodeModifier.kForceField);
                if (!Same(node.Position, position[i]) || !Same(node.Velocity, velocity[i]) || !Same(node.CurrentPosition, currentPosition[i])
                    || node.ElapsedTime != elapsed[i] || field.Timer != fieldTimer[i])
                    ++differ;
            }
            return differ;
        }

        // Nodes that moved at all over the checked steps, so that a sleeping chain cannot pass.
        public static int Moved()
        {
            int moved = 0;
            for (int i = 0; i < nodes.Length; ++i)
                if (!Same(nodes[i].Position, startPositions[i]))
                    ++moved;
            return moved;
        }
    }
}
