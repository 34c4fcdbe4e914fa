using System;
using System.Collections.Generic;
using VortaEngine;
using Random = VortaEngine.Random;

namespace Ovx
{
    // One layer of a visual effect: the settings of its emitter and its nodes, its fixed pool of
    // nodes and the emitter that releases them. Enumerated settings are stored as int32.
    public class EffectLayer : MonoBehaviour
    {
        // Geometry and pool references.
        /// The mesh pool this layer's node geometry is written into; owned by the effect component.
        [NonSerialized] public MeshPool LayerPool;
        public Transform FollowTransform;
        public Material LayerMaterial;
        public AnimationCurve RotationCurve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 360));
        public AnimationCurve ScaleCurveX = new AnimationCurve(new Keyframe(0, 1), new Keyframe(1, 5));
        public AnimationCurve ScaleCurveY = new AnimationCurve(new Keyframe(0, 1), new Keyframe(1, 5));
        public ColorGradient ColorGradient = new ColorGradient();
        public AnimationCurve ColorCurve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1));
        public Transform TrailDirectionSource;
        public AnimationCurve ConeAngleCurve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 60));
        public Mesh CustomMesh;
        public AnimationCurve EmitCurve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 10));
        public Mesh EmitMesh;
        public Transform DirectionCenter;
        public AnimationCurve SpeedChangeCurve;
        public AnimationCurve VortexCurve;
        public Transform VortexCenter;
        public AnimationCurve GravityCurve;
        public Transform GravityTarget;
        public Transform AirflowSource;
        public AnimationCurve AirflowCurve;
        public Transform ForceFieldCenter;
        public AnimationCurve ForceFieldCurve;
        public Transform TurbulenceCenter;
        public AnimationCurve TurbulenceCurve;
        public Transform DragCenter;
        public Component CollisionReceiver;
        public string CollisionMessage = GameDesignData.Effects.collisionMessage;
        public Transform CollisionTarget;
        /// Created by Setup; owned by this layer.
        [NonSerialized] public EffectEmitter Emitter;
        /// Slot i holds node i while it is idle, else null; MaxNodes slots.
        [NonSerialized] public EffectNode[] FreeNodes;
        /// Slot i holds node i while it is live, else null; MaxNodes slots.
        [NonSerialized] public EffectNode[] ActiveNodes;
        [NonSerialized] public Camera RenderCamera;
        [NonSerialized] public EffectComponent OwnerEffect;

        // Sprite and render.
        public bool NodesInLocalSpace;
        public int RenderType;
        public float StartDelay;
        public Color GizmoColor = Color.white;
        public int RenderQueueOffset;
        public int SpriteFacing;
        public int SpriteAnchor;
        public float SpriteWidth = 1.0f;
        public float SpriteHeight = 1.0f;
        public int SpriteStretchAxis;
        public int StartRotationMin;
        public int StartRotationMax;

        // Rotation, scale and colour modifiers.
        public bool RotationEnabled;
        public int RotationMode;
        public float RotationSpeed;
        public float StartScaleXMin = 1.0f;
        public float StartScaleXMax = 1.0f;
        public float StartScaleYMin = 1.0f;
        public float StartScaleYMax = 1.0f;
        public bool ScaleEnabled;
        public int ScaleMode;
        public float ScaleSpeedX;
        public float ScaleSpeedY;
        public bool ScaleCurveXForBoth;
        public bool ColorEnabled;
        public float ColorDuration = 1.0f;
        public int ColorMode;
        public Color StartColor = Color.white;
        public int ColorPickMode;

        // Trail and cone render types.
        public float TrailWidth = 1.0f;
        public int TrailMaxPoints = 8;
        public float TrailLength = 15.0f;
        public float TrailStartOffset;
        public int TrailUVStretch;
        public bool TrailUseFixedDirection;
        public bool TrailRandomSize;
        public float TrailWidthMin = 1.0f;
        public float TrailWidthMax = 1.0f;
        public float TrailLengthMin = 15.0f;
        public float TrailLengthMax = 15.0f;
        public Vector2 ConeSize = new Vector2(1, 1);
        public float ConeAngle;
        public int ConeSegments = 4;
        public bool ConeUseAngleCurve;

        // Emission.
        public int EmitShape;
        public Vector3 EmitBoxSize = Vector3.zero;
        public Vector3 EmitOffset = Vector3.zero;
        public float EmitRadius;
        public Vector3 EmitCircleAxis = new Vector3(0, 1, 0);
        public bool EmitUniform;
        public float EmitLineStart = -1.0f;
        public float EmitLineEnd = 1.0f;
        public int MaxNodes = 1;
        public bool NodeLivesForever = true;
        public float NodeLifeMin = 1.0f;
        public float NodeLifeMax = 1.0f;
        public int EmitMode;
        public float EmitDistanceStep = 0.1f;
        public int EmitMeshMode;
        public float EmitChancePercent = 100.0f;
        public float EmitDuration = 100.0f;
        public float EmitRate = 20.0f;
        public int EmitLoops = -1;
        public float EmitDelay;
        public int DirectionMode;
        public Vector3 Direction = Vector3.zero;
        public int DirectionAngle;
        public float StartSpeed;
        public bool AlignToDirection;
        public bool StartSpeedRandom;
        public float StartSpeedMin;
        public float StartSpeedMax;

        // Force modifiers.
        public bool SpeedChangeEnabled;
        public int SpeedChangeUseCurve;
        public float SpeedChangeRate;
        public bool VortexEnabled;
        public int VortexMagnitudeMode;
        public float VortexMagnitude = 1.0f;
        public Vector3 VortexAxis = new Vector3(0, 1, 0);
        public bool VortexAxisInFollowSpace = true;
        public bool VortexRandomAxis;
        public bool VortexMovesVelocity;
        public float VortexAttenuation;
        public bool VortexUseMaxDistance;
        public float VortexMaxDistance;
        public bool UVScrollEnabled;
        public bool UVScrollRandom;
        public float UVScrollSpeedXMin;
        public float UVScrollSpeedYMin;
        public float UVScrollSpeedXMax;
        public float UVScrollSpeedYMax;
        public bool GravityEnabled;
        public int GravityMode;
        public int GravityUseCurve;
        public float GravityMagnitude;
        public Vector3 GravityDirection = new Vector3(0, 1, 0);
        public bool GravityMovesVelocity = true;
        public bool AirflowEnabled;
        public int AirflowUseCurve;
        public float AirflowMagnitude;
        public Vector3 AirflowDirection = Vector3.zero;
        public float AirflowFalloff;
        public bool AirflowUseMaxDistance;
        public float AirflowMaxDistance;
        public bool AirflowUseCone;
        public float AirflowConeSize;
        public float AirflowInheritVelocity;
        public bool AirflowDirectionInSourceSpace;
        public bool ForceFieldEnabled;
        public int ForceFieldType = 1;
        public int ForceFieldFalloffMode;
        public int ForceFieldUseCurve;
        public float ForceFieldMagnitude;
        public Vector3 ForceFieldAxis = Vector3.zero;
        public float ForceFieldFalloffDistance;
        public bool TurbulenceEnabled;
        public int TurbulenceUseCurve;
        public float TurbulenceMagnitude;
        public float TurbulenceAttenuation;
        public bool TurbulenceUseMaxDistance;
        public float TurbulenceMaxDistance;
        public bool DragEnabled;
        public bool DragUseDirection;
        public Vector3 DragDirection = new Vector3(0, 1, 0);
        public float DragMagnitude = 10.0f;
        public bool DragUseMaxDistance;
        public float DragMaxDistance = 50.0f;
        public float DragAttenuation;

        // Texture frame animation.
        public bool UVAnimEnabled;
        public int UVAnimSource;
        public Vector2 UVTopLeft = Vector2.zero;
        public Vector2 UVSize = new Vector2(1, 1);
        [NonSerialized] public Vector2 UVStartTopLeft;
        [NonSerialized] public Vector2 UVStartSize;
        public int UVColumns = 1;
        public int UVRows = 1;
        public int UVAnimLoops = -1;
        public float UVAnimCycleTime = 1.0f;
        public bool UVRandomStart;

        // Collision.
        public bool CollisionEnabled;
        public float CollisionRadius = 1.0f;
        public int CollisionType;
        public bool CollisionKillsNode = true;
        public float CollisionTargetRadius;
        public int CollisionLayer;
        /// Number of idle nodes (non-null FreeNodes slots).
        [NonSerialized] public int FreeNodeCount;
        /// The collision fault of this layer's settings was reported; told again only after a
        /// reset with the fault repaired.
        [NonSerialized] public bool CollisionFaultLogged;
        /// Counts this layer's updates; the modifiers' reference frames are read once per count.
        [NonSerialized] public int UpdateStamp;
        /// The reference transforms of this layer's modifiers and its quads' camera, one frame per
        /// transform.
        [NonSerialized] public List<ReferenceFrame> ReferenceFrames;
        /// Set while the layer emits and steps its nodes in its update: its frames hold the values
        /// of that update. Outside it the quads ask the engine.
        [NonSerialized] public bool InNodeUpdates;

        // Geometry rebuilds of every kind are allowed this many times a second.
        const float kGeometryUpdateRate = 60;
        const float kMinimumDirectionLength = 0.00001f;
        const int kGravityKind = 5;
        // The most frames a layer's grid may cut its texture into (a 256 x 256 grid).
        public const int kMaxGridFrames = 65536;

        bool m_FrameGridWarned;

        public void Init()
        {
            FindCamera();
            Setup();
        }

        // The first scene camera whose culling mask shows this layer's object layer; the old
        // camera stays when none does.
        public void FindCamera()
        {
            int bit = 1 << (gameObject.layer & 31);
            foreach (VortaEngine.Object found in VortaEngine.Object.FindSceneObjectsOfType(typeof(Camera)))
            {
                Camera camera = found as Camera;
                if (camera != null && (camera.cullingMask & bit) != 0)
                {
                    RenderCamera = camera;
                    return;
                }
            }
        }

        public void CheckCollisionSetup()
        {
            if (CollisionEnabled && CollisionType != 1 && CollisionTarget == null)
                Debug.LogWarningWithContext("The effect layer " + gameObject.name + " collides with a target but has no collision target.", this);
        }

        /// Builds the owner link, the MaxNodes nodes with their geometry and modifiers, and the
        /// emitter; the layer owns the nodes and the emitter, the pool owns the geometry blocks.
        public void Setup()
        {
            CheckCollisionSetup();
            Transform parent = transform.parent;
            OwnerEffect = parent != null ? parent.GetComponent(typeof(EffectComponent)) as EffectComponent : null;
            if (OwnerEffect == null)
                Debug.LogErrorWithContext("The effect layer " + gameObject.name + " is not a child of an effect.", this);
            if (FollowTransform == null)
            {
                Debug.LogWarningWithContext("The effect layer " + gameObject.name + " has no follow transform; it follows itself.", this);
                FollowTransform = transform;
            }
            if (MaxNodes < 0)
            {
                Debug.LogWarningWithContext("The effect layer " + gameObject.name + " asks for " + MaxNodes + " nodes; it gets none.", this);
                MaxNodes = 0;
            }
            // The count comes from the prefab and sizes every allocation below; a node beyond what
            // the pool's one mesh holds (a vertex at least each) could never be drawn.
            if (MaxNodes > MeshPool.kMaxVertices)
            {
                Debug.LogWarningWithContext("The effect layer " + gameObject.name + " asks for " + MaxNodes + " nodes; it gets " +
                                                MeshPool.kMaxVertices + ", the most a mesh holds.",
                                            this);
                MaxNodes = MeshPool.kMaxVertices;
            }
            FreeNodes = new EffectNode[MaxNodes];
            ActiveNodes = new EffectNode[MaxNodes];
            for (int i = 0; i < MaxNodes; ++i)
            {
                EffectNode node = new EffectNode(i, FollowTransform, NodesInLocalSpace, this);
                node.Modifiers = CreateModifiers(node);
                SetGeometry(node);
                FreeNodes[i] = node;
            }
            FreeNodeCount = MaxNodes;
            Emitter = EffectEmitter.Create(this);
        }

        void SetGeometry(EffectNode node)
        {
            switch (RenderType)
            {
            case 0:
                node.SetSprite(SpriteWidth, SpriteHeight, SpriteFacing, SpriteAnchor, SpriteStretchAxis, kGeometryUpdateRate);
                break;
            case 1:
            {
                float width = TrailWidth, length = TrailLength;
                if (TrailRandomSize)
                {
                    width = Random.Range(TrailWidthMin, TrailWidthMax);
                    length = Random.Range(TrailLengthMin, TrailLengthMax);
                }
                node.SetTrail(TrailUseFixedDirection, TrailDirectionSource, width, TrailMaxPoints, length, FollowTransform.position + EmitOffset,
                              TrailUVStretch, kGeometryUpdateRate);
                break;
            }
            case 2:
                node.SetCone(ConeSize, ConeSegments, ConeAngle, transform.rotation * Direction, 0, kGeometryUpdateRate, ConeUseAngleCurve, ConeAngleCurve);
                break;
            case 3:
                if (Direction == Vector3.zero)
                    Direction = new Vector3(0, 1, 0);
                node.SetMesh(CustomMesh, transform.rotation * Direction, kGeometryUpdateRate);
                break;
            }
        }

        /// A new list of the node's modifiers, one per enabled feature in a fixed order; the node
        /// owns it and applies it in that order.
        public List<NodeModifier> CreateModifiers(EffectNode node)
        {
            List<NodeModifier> modifiers = new List<NodeModifier>();
            AddFrameAnimation(node, modifiers);
            if (RotationEnabled && RotationMode != 0)
                modifiers.Add(RotationMode == 2 ? new RotationModifier(node, RotationCurve) : new RotationModifier(node, RotationSpeed));
            if (ScaleEnabled && ScaleMode != 0)
                modifiers.Add(ScaleMode == 2 ? new ScaleModifier(node, ScaleCurveX, ScaleCurveY) : new ScaleModifier(node, ScaleSpeedX, ScaleSpeedY));
            if (ColorEnabled)
                modifiers.Add(new ColorModifier(node, this));
            if (SpeedChangeEnabled)
                modifiers.Add(new SpeedChangeModifier(SpeedChangeRate, SpeedChangeUseCurve, SpeedChangeCurve, node));
            if (VortexEnabled)
                modifiers.Add(new VortexModifier(VortexCenter, VortexMagnitudeMode, VortexMagnitude, VortexCurve, VortexAxis, VortexAxisInFollowSpace, node));
            if (UVScrollEnabled)
            {
                float x = UVScrollSpeedXMin, y = UVScrollSpeedYMin;
                if (UVScrollRandom)
                {
                    x = Random.Range(UVScrollSpeedXMin, UVScrollSpeedXMax);
                    y = Random.Range(UVScrollSpeedYMin, UVScrollSpeedYMax);
                }
                modifiers.Add(new UVScrollModifier(node, x, y));
            }
            if (GravityEnabled)
            {
                if (GravityMode == 1 && GravityTarget == null)
                {
                    Debug.LogWarningWithContext("The effect layer " + gameObject.name + " pulls toward a target but has no gravity target; it pulls toward itself.", this);
                    GravityTarget = transform;
                }
                modifiers.Add(new GravityModifier(GravityTarget, GravityMode, GravityUseCurve, GravityMovesVelocity, GravityDirection, GravityMagnitude, GravityCurve, node));
            }
            if (AirflowEnabled)
                modifiers.Add(new AirflowModifier(AirflowSource, AirflowCurve, AirflowDirection, AirflowUseCurve, AirflowMagnitude, AirflowFalloff,
                                                  AirflowUseMaxDistance, AirflowMaxDistance, AirflowUseCone, AirflowConeSize, AirflowInheritVelocity,
                                                  AirflowDirectionInSourceSpace, node));
            if (ForceFieldEnabled)
                modifiers.Add(new ForceFieldModifier(ForceFieldCenter, ForceFieldCurve, ForceFieldType, ForceFieldUseCurve, ForceFieldFalloffMode,
                                                     ForceFieldMagnitude, ForceFieldFalloffDistance, ForceFieldAxis, node));
            if (TurbulenceEnabled)
                modifiers.Add(new TurbulenceModifier(TurbulenceCenter, TurbulenceCurve, TurbulenceUseCurve, TurbulenceMagnitude, TurbulenceAttenuation,
                                                     TurbulenceUseMaxDistance, TurbulenceMaxDistance, node));
            if (DragEnabled)
                modifiers.Add(new DragModifier(DragCenter, DragUseDirection, DragDirection, DragMagnitude, DragUseMaxDistance, DragMaxDistance, DragAttenuation, node));
            return modifiers;
        }

        // The start rectangle every node begins with, and the node's frame animation when the
        // layer cuts its texture into a grid of more than one frame.
        void AddFrameAnimation(EffectNode node, List<NodeModifier> modifiers)
        {
            UVStartSize = UVSize;
            UVStartTopLeft = UVTopLeft;
            if (!UVAnimEnabled)
                return;
            // Every node gets a table of the grid's frames: the product is taken in 64 bits and
            // held to a bound before anything is allocated.
            if (UVAnimSource != 1 || UVColumns <= 0 || UVRows <= 0 || (long)UVColumns * UVRows > kMaxGridFrames)
            {
                if (!m_FrameGridWarned)
                    Debug.LogWarningWithContext("The effect layer " + gameObject.name + " animates frames from source " + UVAnimSource + " with " + UVColumns + " x " + UVRows +
                                                    " frames; only a grid of at least one column and row, and at most " + kMaxGridFrames +
                                                    " frames, can be animated, so it shows the whole image.",
                                                this);
                m_FrameGridWarned = true;
                return;
            }
            FrameSequence sequence = new FrameSequence();
            sequence.BuildGrid(UVTopLeft.x, UVTopLeft.y, UVSize.x / UVColumns, Mathf.Abs(UVSize.y / UVRows), UVColumns, UVRows, UVColumns * UVRows);
            UVStartSize = sequence.FrameSizes[0];
            UVStartTopLeft = sequence.FramePositions[0];
            if (sequence.FramePositions.Length == 1)
                return;
            sequence.MaxLoops = UVAnimLoops;
            modifiers.Add(new FrameAnimModifier(sequence, UVAnimCycleTime, node, UVRandomStart));
        }

        /// One frame of the layer with the effect's step in seconds; called by the effect, not by
        /// the engine.
        public void Update(float step)
        {
            // The modifiers read their reference transforms afresh in each layer update.
            UpdateStamp += 1;
            if (RenderCamera == null)
            {
                FindCamera();
                SetCamera(RenderCamera);
            }
            InNodeUpdates = true;
            try
            {
                EmitNodes(Emitter.GetNodeCount(step));
                for (int i = 0; i < ActiveNodes.Length; ++i)
                    if (ActiveNodes[i] != null)
                        ActiveNodes[i].Update(step);
            }
            finally
            {
                InNodeUpdates = false;
            }
        }

        public void EmitNodes(int count)
        {
            int emitted = 0;
            for (int j = 0; j < FreeNodes.Length && emitted < count; ++j)
            {
                EffectNode node = FreeNodes[j];
                if (node == null)
                    continue;
                TakeNode(node);
                Emitter.SetEmitPosition(node);
                StartNode(node, StartSpeedRandom);
                emitted += 1;
            }
        }

        /// The lowest idle node started at the position, or null when every node is live.
        public EffectNode EmitAt(Vector3 position)
        {
            for (int j = 0; j < FreeNodes.Length; ++j)
            {
                EffectNode node = FreeNodes[j];
                if (node == null)
                    continue;
                TakeNode(node);
                node.SetLocalPosition(position);
                StartNode(node, false);
                return node;
            }
            return null;
        }

        // The start values drawn in their fixed order, so that seeded runs repeat.
        void StartNode(EffectNode node, bool randomSpeed)
        {
            float life = NodeLivesForever ? -1 : Random.Range(NodeLifeMin, NodeLifeMax);
            Vector3 direction = Emitter.GetDirection(node);
            float speed = randomSpeed ? Random.Range(StartSpeedMin, StartSpeedMax) : StartSpeed;
            direction = direction.magnitude > kMinimumDirectionLength ? direction / direction.magnitude : Vector3.zero;
            int rotation = Random.RangeInt(StartRotationMin, StartRotationMax);
            float scaleX = Random.Range(StartScaleXMin, StartScaleXMax);
            float scaleY = Random.Range(StartScaleYMin, StartScaleYMax);
            node.Init(direction, speed, life, rotation, scaleX, scaleY, StartColor, UVStartTopLeft, UVStartSize);
        }

        public void TakeNode(EffectNode node)
        {
            if (FreeNodeCount == 0)
                Debug.LogErrorWithContext("The effect layer " + gameObject.name + " has no idle node left to take.", this);
            int index = node.NodeIndex;
            if (FreeNodes[index] == null)
                return;
            ActiveNodes[index] = node;
            FreeNodes[index] = null;
            FreeNodeCount -= 1;
        }

        public void ReleaseNode(EffectNode node)
        {
            if (FreeNodeCount == MaxNodes)
                Debug.LogErrorWithContext("The effect layer " + gameObject.name + " has every node idle already.", this);
            int index = node.NodeIndex;
            if (ActiveNodes[index] == null)
                return;
            ActiveNodes[index] = null;
            FreeNodes[index] = node;
            FreeNodeCount += 1;
        }

        // Node i, live or idle.
        EffectNode NodeAt(int i)
        {
            return ActiveNodes[i] ?? FreeNodes[i];
        }

        public void SetCamera(Camera camera)
        {
            if (ActiveNodes == null)
                return;
            for (int i = 0; i < ActiveNodes.Length; ++i)
                NodeAt(i).SetCamera(camera);
        }

        public void SetFollowTransform(Transform follow)
        {
            FollowTransform = follow;
            if (ActiveNodes == null)
                return;
            for (int i = 0; i < ActiveNodes.Length; ++i)
                NodeAt(i).FollowTransform = follow;
        }

        public void Reset()
        {
            for (int i = 0; i < ActiveNodes.Length; ++i)
            {
                EffectNode node = ActiveNodes[i];
                if (node == null)
                    continue;
                node.Reset();
                ReleaseNode(node);
            }
            Emitter.Reset();
            RearmCollisionFault();
        }

        // The shared frame of a reference transform of this layer's modifiers (null gives a frame
        // that is never present). Frames of destroyed transforms make room for new ones.
        public ReferenceFrame ReferenceFrameOf(Transform source)
        {
            if (ReferenceFrames == null)
                ReferenceFrames = new List<ReferenceFrame>();
            for (int i = ReferenceFrames.Count - 1; i >= 0; --i)
            {
                Transform known = ReferenceFrames[i].Source;
                if (ReferenceEquals(known, source))
                    return ReferenceFrames[i];
                if (!ReferenceEquals(known, null) && known == null)
                    ReferenceFrames.RemoveAt(i);
            }
            ReferenceFrame frame = new ReferenceFrame(source);
            ReferenceFrames.Add(frame);
            return frame;
        }

        // A repaired collision setup may report a new fault again.
        public void RearmCollisionFault()
        {
            if (EffectNode.CollisionSetupSound(this))
                CollisionFaultLogged = false;
        }

        public void StopEmit()
        {
            if (NodeLivesForever)
                for (int i = 0; i < ActiveNodes.Length; ++i)
                    if (ActiveNodes[i] != null)
                        ActiveNodes[i].Stop();
            Emitter.Stop();
        }

        public bool IsFinished()
        {
            if (ActiveNodes == null || FreeNodeCount != MaxNodes)
                return false;
            if (EmitMode == 0)
                return Emitter.LoopsLeft == 0;
            if (EmitMode == 2)
                return Emitter.CurveDone;
            return false;
        }

        public void SetCollisionTarget(Transform target)
        {
            if (!CollisionEnabled)
            {
                Debug.LogWarningWithContext("The effect layer " + gameObject.name + " was given a collision target but does not collide.", this);
                return;
            }
            CollisionTarget = target;
        }

        public void SetGravityTarget(Transform target)
        {
            if (!GravityEnabled || GravityMode == 0)
            {
                Debug.LogWarningWithContext("The effect layer " + gameObject.name + " was given a gravity target but does not pull toward one.", this);
                return;
            }
            for (int i = 0; i < ActiveNodes.Length; ++i)
                foreach (NodeModifier modifier in NodeAt(i).Modifiers)
                    if (modifier.Kind == kGravityKind)
                        ((GravityModifier)modifier).SetTarget(target);
        }

        public void SetNodeScale(float x, float y)
        {
            for (int i = 0; i < ActiveNodes.Length; ++i)
                NodeAt(i).Scale = new Vector2(x, y);
        }

        public MeshPool GetLayerPool()
        {
            return LayerPool;
        }

        public int GetNodeSlotCount()
        {
            return ActiveNodes.Length;
        }

        void OnDrawGizmos()
        {
            if (FollowTransform == null)
                return;
            Gizmos.color = GizmoColor;
            float size = RenderType == 0 ? (SpriteWidth + SpriteHeight) / 6 : RenderType == 1 ? TrailWidth / 3 : (ConeSize.x + ConeSize.y) / 6;
            size = Mathf.Clamp(size, 0, 1);
            Vector3 centre = FollowTransform.position + EmitOffset;
            Vector3 forward = FollowTransform.worldAxisZ;
            if (EmitShape == 0 || EmitShape == 3)
                Gizmos.DrawWireSphere(centre, size);
            else if (EmitShape == 1)
                Gizmos.DrawWireCube(centre, EmitBoxSize);
            else if (EmitShape == 4)
                Gizmos.DrawLine(centre + forward * EmitLineStart, centre + forward * EmitLineEnd);
            if (Direction != Vector3.zero)
                Gizmos.DrawLine(centre, centre + FollowTransform.rotation * Direction * size * 15);
        }
    }
}
