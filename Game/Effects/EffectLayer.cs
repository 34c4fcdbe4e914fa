using System;
using System.Collections.Generic;
using VortaEngine;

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
        public string CollisionMessage = "OnEffectCollision";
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

        // The node's modifiers, one per enabled feature, in the order the node applies them.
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
                float x = UVScrollSpeedXMin;
                float y = UVScrollSpeedYMin;
                if (UVScrollRandom)
                {
                    x = VortaEngine.Random.Range(UVScrollSpeedXMin, UVScrollSpeedXMax);
                    y = VortaEngine.Random.Range(UVScrollSpeedYMin, UVScrollSpeedYMax);
                }
                modifiers.Add(new UVScrollModifier(node, x, y));
            }
            if (GravityEnabled)
            {
                if (GravityMode == GravityModifier.kTowardTarget && GravityTarget == null)
                {
                    Debug.LogWarningWithContext("Effect layer " + gameObject.name + " pulls toward a gravity target but has none: it pulls toward itself", this);
                    GravityTarget = transform;
                }
                modifiers.Add(new GravityModifier(GravityTarget, GravityMode, GravityUseCurve, GravityMovesVelocity, GravityDirection, GravityMagnitude, GravityCurve, node));
            }
            if (AirflowEnabled)
                modifiers.Add(new AirflowModifier(AirflowSource, AirflowCurve, AirflowDirection, AirflowUseCurve, AirflowMagnitude, AirflowFalloff,
                    AirflowUseMaxDistance, AirflowMaxDistance, AirflowUseCone, AirflowConeSize, AirflowInheritVelocity, AirflowDirectionInSourceSpace, node));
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

        // Frames come only from a regular grid of at least one column and one row; anything else
        // turns the animation off, told once per layer (by its first node).
        void AddFrameAnimation(EffectNode node, List<NodeModifier> modifiers)
        {
            UVStartSize = UVSize;
            UVStartTopLeft = UVTopLeft;
            if (!UVAnimEnabled)
                return;
            if (UVAnimSource != 1 || UVColumns <= 0 || UVRows <= 0)
            {
                if (node.NodeIndex == 0)
                    Debug.LogWarningWithContext("Effect layer " + gameObject.name + " animates frames from source " + UVAnimSource + " with "
                        + UVColumns + " x " + UVRows + " frames: only a grid of at least 1 x 1 (source 1) animates; frame animation is off", this);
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

        // Called by Reset: a repaired collision setup may report a new fault again.
        public void RearmCollisionFault()
        {
            if (EffectNode.CollisionSetupSound(this))
                CollisionFaultLogged = false;
        }

        // Moves the node from its active slot back to its free slot; the slots change only when
        // the node's active slot really holds it.
        public void ReleaseNode(EffectNode node)
        {
            if (FreeNodeCount == MaxNodes)
                Debug.LogErrorWithContext("Effect layer " + gameObject.name + " released a node while every node was idle", this);
            int index = node.NodeIndex;
            if (ActiveNodes == null || index < 0 || index >= ActiveNodes.Length || ActiveNodes[index] == null)
                return;
            ActiveNodes[index] = null;
            FreeNodes[index] = node;
            FreeNodeCount += 1;
        }
    }
}
