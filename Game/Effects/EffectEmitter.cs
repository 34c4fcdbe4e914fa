using VortaEngine;

namespace Ovx
{
    // Decides, for one layer, how many nodes come out each frame, where each starts and where it
    // flies. Every setting is read from the layer; the emitter keeps only its timing state.
    public class EffectEmitter
    {
        const float kStoppedElapsed = 999999f;
        const float kStoppedDistance = 9999999f;
        // Curve mode ends after this long without a new node.
        const float kCurveIdleLimit = 1.0f;
        const float kDegreesToRadians = 0.017453292f;

        public EffectLayer Layer;
        /// Seconds inside the current loop (rate mode) or since the start (curve mode).
        public float EmitElapsed;
        /// Seconds waited since the current loop began waiting (rate mode).
        public float LoopWait;
        public bool FirstLoop;
        /// Loops left; 0 ends emission, a negative value never counts down.
        public float LoopsLeft;
        /// World units the follow transform must move per node (distance mode).
        public float EmitDistance;
        public bool CurveDone;
        public Vector3 LastEmitPosition;
        /// Nodes emitted in the current loop (rate mode) or so far (curve mode).
        public int EmittedCount;
        /// Seconds since the curve last gave a node (curve mode).
        public float IdleTime;

        // A missing curve or mesh is reported once, and again only after a reset that found it
        // repaired and a later fault.
        bool m_CurveWarned;
        bool m_MeshWarned;

        /// A new emitter at the start of its first loop; owned by the layer.
        public static EffectEmitter Create(EffectLayer layer)
        {
            EffectEmitter emitter = new EffectEmitter();
            emitter.Layer = layer;
            emitter.FirstLoop = true;
            emitter.LoopsLeft = layer.EmitLoops;
            emitter.EmitDistance = layer.EmitDistanceStep;
            emitter.LastEmitPosition = layer.FollowTransform.position;
            return emitter;
        }

        public void Reset()
        {
            EmitElapsed = 0;
            LoopWait = 0;
            FirstLoop = true;
            LoopsLeft = Layer.EmitLoops;
            EmitDistance = Layer.EmitDistanceStep;
            EmittedCount = 0;
            CurveDone = false;
            IdleTime = 0;
            if (Layer.EmitCurve != null)
                m_CurveWarned = false;
            if (Layer.EmitMesh != null)
                m_MeshWarned = false;
        }

        public void Stop()
        {
            LoopsLeft = 0;
            EmitElapsed = kStoppedElapsed;
            EmitDistance = kStoppedDistance;
        }

        public int GetNodeCount(float step)
        {
            if (Layer.EmitMode == 0)
                return CountByRate(step);
            if (Layer.EmitMode == 2)
                return CountByCurve(step);
            return CheckDistance() ? 1 : 0;
        }

        public int CountByRate(float step)
        {
            int draw = Random.RangeInt(0, 100);
            if ((float)draw > Layer.EmitChancePercent)
                return 0;
            LoopWait += step;
            if (LoopWait < Layer.EmitDelay && !FirstLoop)
                return 0;
            EmitElapsed += step;
            if (EmitElapsed >= Layer.EmitDuration)
            {
                if (LoopsLeft > 0)
                    LoopsLeft -= 1;
                EmittedCount = 0;
                EmitElapsed = 0;
                LoopWait = 0;
                FirstLoop = false;
            }
            if (LoopsLeft == 0 || Layer.FreeNodeCount == 0)
                return 0;
            int count = (int)((double)EmitElapsed * (double)Layer.EmitRate) - EmittedCount;
            if (count > Layer.FreeNodeCount)
                count = Layer.FreeNodeCount;
            if (count < 1)
                return 0;
            EmittedCount += count;
            return count;
        }

        public int CountByCurve(float step)
        {
            if (Layer.EmitCurve == null)
            {
                if (!m_CurveWarned)
                    Debug.LogWarningWithContext("The effect layer " + Layer.gameObject.name + " emits by curve but has no emission curve.", Layer);
                m_CurveWarned = true;
                return 0;
            }
            EmitElapsed += step;
            int count = (int)Layer.EmitCurve.Evaluate(EmitElapsed) - EmittedCount;
            if (count > Layer.FreeNodeCount)
                count = Layer.FreeNodeCount;
            if (count < 0)
                count = 0;
            EmittedCount += count;
            if (count == 0)
            {
                IdleTime += step;
                if (IdleTime > kCurveIdleLimit)
                    CurveDone = true;
            }
            else
                IdleTime = 0;
            return CurveDone ? 0 : count;
        }

        public bool CheckDistance()
        {
            Vector3 position = Layer.FollowTransform.position;
            if ((position - LastEmitPosition).magnitude < EmitDistance)
                return false;
            LastEmitPosition = position;
            return true;
        }

        public void SetEmitPosition(EffectNode node)
        {
            EffectLayer layer = Layer;
            bool local = layer.NodesInLocalSpace;
            Vector3 follow = node.GetFollowPositionScaled();
            Vector3 offset = layer.EmitOffset;
            Vector3 position;
            switch (layer.EmitShape)
            {
            case 0:
                position = local ? offset : follow + offset;
                break;
            case 1:
            {
                Vector3 half = layer.EmitBoxSize * 0.5f;
                float x = Random.Range(offset.x - half.x, offset.x + half.x);
                float y = Random.Range(offset.y - half.y, offset.y + half.y);
                float z = Random.Range(offset.z - half.z, offset.z + half.z);
                position = layer.FollowTransform.rotation * new Vector3(x, y, z);
                if (!local)
                    position += follow;
                break;
            }
            case 2:
            {
                Vector3 centre = local ? offset : follow + offset;
                position = centre + RandomRotation() * new Vector3(0, layer.EmitRadius, 0);
                break;
            }
            case 3:
            {
                float angle = layer.EmitUniform ? 360f * (node.NodeIndex + 1) / layer.MaxNodes : Random.RangeInt(0, 360);
                Vector3 onCircle = Quaternion.AngleAxis(angle, Vector3.axisY) * new Vector3(layer.EmitRadius, 0, 0);
                Vector3 axis = layer.FollowTransform.rotation * layer.EmitCircleAxis;
                position = Quaternion.FromToRotation(Vector3.axisY, axis) * onCircle + offset;
                if (!local)
                    position += follow;
                break;
            }
            case 4:
            {
                Vector3 forward = layer.FollowTransform.worldAxisZ;
                Vector3 start = offset + forward * layer.EmitLineStart;
                Vector3 line = offset + forward * layer.EmitLineEnd - start;
                float length = line.magnitude;
                float along = layer.EmitUniform ? length * (node.NodeIndex + 1) / layer.MaxNodes : Random.Range(0, length);
                position = start + line.normalized * along;
                if (!local)
                    position += follow;
                break;
            }
            case 5:
                if (layer.EmitMesh != null && layer.EmitMeshMode != 0 && layer.EmitMeshMode != 1)
                {
                    position = Vector3.zero;
                    break;
                }
                if (!MeshPoint(node, out position))
                    return;
                position += offset;
                if (!local)
                    position += follow;
                break;
            default:
                position = Vector3.zero;
                break;
            }
            node.SetLocalPosition(position);
        }

        // A point of the emission mesh in mesh space: a vertex, or a triangle's centre. False
        // (warned once) when the mesh is missing or has nothing to emit from; the node then keeps
        // the emitter point it was reset to.
        bool MeshPoint(EffectNode node, out Vector3 point)
        {
            point = Vector3.zero;
            Mesh mesh = Layer.EmitMesh;
            Vector3[] vertices = mesh != null ? mesh.vertices : null;
            int[] triangles = mesh != null && Layer.EmitMeshMode == 1 ? mesh.triangles : null;
            bool empty = vertices == null || vertices.Length == 0 || (Layer.EmitMeshMode == 1 && (triangles == null || triangles.Length < 3));
            if (empty)
            {
                if (!m_MeshWarned)
                    Debug.LogWarningWithContext("The effect layer " + Layer.gameObject.name +
                                                    (mesh == null ? " emits from a mesh but has no emission mesh." : " emits from a mesh without vertices or triangles."),
                                                Layer);
                m_MeshWarned = true;
                return false;
            }
            if (Layer.EmitMeshMode == 0)
                point = vertices[PickIndex(node, vertices.Length)];
            else
            {
                int first = PickIndex(node, triangles.Length / 3) * 3;
                point = (vertices[triangles[first]] + vertices[triangles[first + 1]] + vertices[triangles[first + 2]]) / 3.0f;
            }
            return true;
        }

        // One of the first count - 1 elements (the last is never chosen); a single element is
        // used by itself, since uniform picking would divide by zero.
        int PickIndex(EffectNode node, int count)
        {
            if (!Layer.EmitUniform)
                return Random.RangeInt(0, count - 1);
            return count > 1 ? node.NodeIndex % (count - 1) : 0;
        }

        static Quaternion RandomRotation()
        {
            int x = Random.RangeInt(0, 360);
            int y = Random.RangeInt(0, 360);
            int z = Random.RangeInt(0, 360);
            return Quaternion.EulerDegrees(x, y, z);
        }

        public Vector3 GetDirection(EffectNode node)
        {
            EffectLayer layer = Layer;
            switch (layer.DirectionMode)
            {
            case 0:
                return layer.Direction;
            case 1:
                if (layer.EmitShape == 3 && layer.EmitUniform)
                {
                    Vector3 centre = layer.NodesInLocalSpace ? layer.EmitOffset : node.GetFollowPositionScaled() + layer.EmitOffset;
                    Vector3 fromCentre = node.Position - centre;
                    Vector3 turned = Vector3.RotateTowards(fromCentre, layer.EmitCircleAxis, (90 - layer.DirectionAngle) * kDegreesToRadians, 1.0f);
                    return Quaternion.FromToRotation(fromCentre, turned) * fromCentre;
                }
                else
                {
                    Quaternion azimuth = Quaternion.AngleAxis(Random.RangeInt(0, 360), Vector3.axisY);
                    Quaternion spread = Quaternion.AngleAxis(layer.DirectionAngle, Vector3.axisZ);
                    return Quaternion.FromToRotation(Vector3.axisY, layer.Direction) * azimuth * spread * Vector3.axisY;
                }
            case 2:
            {
                Vector3 away = node.GetWorldPosition() - layer.DirectionCenter.position;
                if (away == Vector3.zero)
                    away = RandomRotation() * Vector3.axisY;
                return away;
            }
            case 3:
            {
                Vector3 away = node.GetWorldPosition() - layer.DirectionCenter.position;
                return away - layer.Direction.normalized * Vector3.Dot(layer.Direction, away);
            }
            default:
                return Vector3.zero;
            }
        }
    }
}
