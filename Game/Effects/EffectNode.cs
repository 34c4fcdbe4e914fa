using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VortaEngine;

namespace Ovx
{
    // One emitted element of an effect layer, with exactly one geometry reserved in the layer's
    // mesh pool. Positions are in mesh space: world space divided by the owner effect's Scale.
    // In local space Position is an offset from the follow transform; CurrentPosition is always
    // absolute.
    public class EffectNode
    {
        public const int kSprite = 1;
        public const int kTrail = 2;
        public const int kCone = 3;
        public const int kCustomMesh = 4;
        // Below this, a setting range or a start speed counts as a single value.
        const float kSettingTolerance = 0.0001f;

        public Transform FollowTransform;
        public EffectLayer Owner;
        /// Made by the layer's pool; null for other kinds, or when the pool refused the block.
        public SpriteQuad SpriteGeo;
        public TrailStrip TrailGeo;
        public ConeGeometry ConeGeo;
        public MeshGeometry MeshGeo;
        /// Applied in list order; created by the layer with the node.
        public List<NodeModifier> Modifiers;
        public int RenderType;
        public int NodeIndex;
        public bool LocalSpace;
        public Vector3 LastPosition;
        public Vector3 CurrentPosition;
        /// Age in seconds; +infinity after a collision that kills the node.
        public float ElapsedTime;
        public Vector3 Position;
        public Vector2 UVRectOrigin;
        public Vector2 UVRectSize = new Vector2(1, 1);
        /// Mesh-space units per second.
        public Vector3 Velocity;
        public Vector2 Scale = new Vector2(1, 1);
        /// Degrees, added to the start rotation.
        public float SpinAngle;
        public Color Color = Color.white;
        public Vector3 Direction;
        /// Seconds; a value of 0 or below never expires by age.
        public float LifeTime;
        /// Degrees.
        public int StartRotation;
        public float StartScaleX;
        public float StartScaleY;
        public bool SimpleSprite;
        public bool Collided;
        public Vector3 TargetOffset;
        /// The layer's shared frame of FollowTransform, for the modifiers.
        public ReferenceFrame FollowFrame;
        /// The node's world position for its modifiers, valid only inside its update.
        public Vector3 ModifierWorldPosition;
        public bool ModifierWorldValid;
        public bool InModifierUpdate;

        public EffectNode(int index, Transform followTransform, bool localSpace, EffectLayer owner)
        {
            NodeIndex = index;
            FollowTransform = followTransform;
            LocalSpace = localSpace;
            Owner = owner;
        }

        // The geometry setters: each is called once per node by the layer's setup, in slot order.
        // Only the first node of a layer reports a geometry kind the pool cannot make, so that a
        // layer warns once.
        public void SetSprite(float width, float height, int facing, int anchor, int stretch, float updateRate)
        {
            RenderType = kSprite;
            SimpleSprite = IsSimpleSprite();
            if (Owner.LayerPool == null)
                return;
            SpriteGeo = Owner.LayerPool.AddSprite(width, height, facing, anchor, Owner.RenderCamera, stretch, updateRate, SimpleSprite);
            if (SpriteGeo != null)
                SpriteGeo.OwnerNode = this;
        }

        public void SetTrail(bool useFixedDirection, Transform directionSource, float width, int maxPoints, float length, Vector3 origin, int uvStretch, float updateRate)
        {
            RenderType = kTrail;
            if (Owner.LayerPool != null)
                TrailGeo = Owner.LayerPool.AddTrail(Owner.RenderCamera, useFixedDirection, directionSource, width, maxPoints, length, origin, uvStretch, updateRate);
            if (TrailGeo != null)
                TrailGeo.OwnerNode = this;
            WarnWithoutGeometry(TrailGeo != null, "trails, which its mesh pool has not made");
        }

        public void SetCone(Vector2 size, int segments, float angle, Vector3 axis, int stretch, float updateRate, bool useAngleCurve, AnimationCurve angleCurve)
        {
            RenderType = kCone;
            if (Owner.LayerPool != null)
                ConeGeo = Owner.LayerPool.AddCone(size, segments, angle, axis, stretch, updateRate, useAngleCurve, angleCurve, this);
            WarnWithoutGeometry(ConeGeo != null, "cones, which its mesh pool has not made");
        }

        public void SetMesh(Mesh mesh, Vector3 axis, float updateRate)
        {
            RenderType = kCustomMesh;
            if (mesh == null)
            {
                WarnWithoutGeometry(false, "a custom mesh but names none");
                return;
            }
            if (Owner.LayerPool != null)
                MeshGeo = Owner.LayerPool.AddMeshGeometry(mesh, axis, updateRate, this);
            WarnWithoutGeometry(MeshGeo != null, "custom meshes, which its mesh pool has not made");
        }

        // The pool gives its own reason when it refuses a block; this names the layer it fails.
        void WarnWithoutGeometry(bool made, string what)
        {
            if (!made && NodeIndex == 0)
                Debug.LogWarningWithContext("Effect layer " + Owner.gameObject.name + " draws " + what + ": its nodes have no geometry", Owner);
        }

        // Starts the node with the start values the layer drew for it.
        public void Init(Vector3 direction, float speed, float life, int rotation, float scaleX, float scaleY, Color color, Vector2 uvOrigin, Vector2 uvSize)
        {
            Direction = direction;
            LifeTime = life;
            StartRotation = rotation;
            StartScaleX = scaleX;
            StartScaleY = scaleY;
            Color = color;
            ElapsedTime = 0;
            if (Owner.DirectionMode == 2)
                Velocity = Direction * speed;
            else
                Velocity = (Owner.transform.rotation * Direction) * speed;
            UVRectOrigin = uvOrigin;
            UVRectSize = uvSize;
            Collided = false;
            switch (RenderType)
            {
                case kSprite:
                    InitSprite(uvOrigin, uvSize, color);
                    break;
                case kTrail:
                    if (TrailGeo == null)
                        break;
                    TrailGeo.SetUVRect(uvOrigin.x, uvOrigin.y, uvSize.x, uvSize.y);
                    TrailGeo.SetColor(color);
                    TrailGeo.SetHeadPosition((GetFollowPositionScaled() + Position) + Direction.normalized * Owner.TrailStartOffset);
                    TrailGeo.ResetPointPositions();
                    break;
                case kCone:
                    if (ConeGeo == null)
                        break;
                    ConeGeo.SetUVRect(uvOrigin, uvSize);
                    ConeGeo.SetColor(color);
                    ConeGeo.SetRotation(StartRotation);
                    break;
                case kCustomMesh:
                    if (MeshGeo == null)
                        break;
                    MeshGeo.SetColor(color);
                    MeshGeo.SetRotation(StartRotation);
                    MeshGeo.SetScale(new Vector2(scaleX, scaleY));
                    MeshGeo.SetUVRect(uvOrigin, uvSize);
                    break;
            }
            if (SpriteGeo != null)
                SpriteGeo.SetDirection(Owner.DirectionMode == 2 ? Direction : FollowTransform.rotation * Direction);
        }

        void InitSprite(Vector2 uvOrigin, Vector2 uvSize, Color color)
        {
            if (SpriteGeo == null)
                return;
            SpriteGeo.SetUVRect(uvOrigin.x, uvOrigin.y, uvSize.x, uvSize.y);
            SpriteGeo.SetColor(color);
            if (!SimpleSprite)
                return;
            // A simple sprite never changes after emission: its vertices are written here, once.
            Update(0);
            SpriteGeo.UpdateVertices();
        }

        public void Update(float step)
        {
            ElapsedTime += step;
            InModifierUpdate = true;
            for (int i = 0; i < Modifiers.Count; i++)
                Modifiers[i].Update(step);
            InModifierUpdate = false;
            ModifierWorldValid = false;
            NodeMath.AddScaled(ref Position, ref Velocity, step);
            if (Owner.CollisionEnabled && !Collided)
                CheckCollision();
            if (LocalSpace)
                CurrentPosition = Position + GetFollowPositionScaled();
            else
                CurrentPosition = Position;
            UpdateGeometry(step);
            LastPosition = CurrentPosition;
            if (LifeTime < ElapsedTime && LifeTime > 0)
            {
                Reset();
                Release();
            }
        }

        void UpdateGeometry(float step)
        {
            EffectLayer layer = Owner;
            bool uvOn = layer.UVAnimEnabled || layer.UVScrollEnabled;
            bool colorOn = layer.ColorEnabled;
            switch (RenderType)
            {
                case kSprite:
                    if (SpriteGeo == null)
                        return;
                    if (layer.AlignToDirection && layer.DirectionMode != 2)
                        SpriteGeo.SetDirection(layer.transform.rotation * Direction);
                    SpriteGeo.SetScale(Scale.x * StartScaleX, Scale.y * StartScaleY);
                    if (colorOn)
                        SpriteGeo.SetColor(Color);
                    if (uvOn)
                        SpriteGeo.SetUVRect(UVRectOrigin.x, UVRectOrigin.y, UVRectSize.x, UVRectSize.y);
                    SpriteGeo.SetSpin(StartRotation + SpinAngle);
                    SpriteGeo.SetPosition(CurrentPosition);
                    SpriteGeo.Update(false, step);
                    return;
                case kTrail:
                    if (TrailGeo == null)
                        return;
                    TrailGeo.SetHeadPosition(CurrentPosition);
                    if (uvOn)
                        TrailGeo.SetUVRect(UVRectOrigin.x, UVRectOrigin.y, UVRectSize.x, UVRectSize.y);
                    TrailGeo.SetColor(Color);
                    TrailGeo.Update(step);
                    return;
                case kCone:
                    if (ConeGeo == null)
                        return;
                    ConeGeo.SetScale(new Vector2(Scale.x * StartScaleX, Scale.y * StartScaleY));
                    if (colorOn)
                        ConeGeo.SetColor(Color);
                    if (uvOn)
                        ConeGeo.SetUVRect(UVRectOrigin, UVRectSize);
                    ConeGeo.SetRotation(StartRotation + SpinAngle);
                    ConeGeo.SetPosition(CurrentPosition);
                    ConeGeo.Update(false, step);
                    return;
                case kCustomMesh:
                    if (MeshGeo == null)
                        return;
                    MeshGeo.SetScale(new Vector2(Scale.x * StartScaleX, Scale.y * StartScaleY));
                    if (colorOn)
                        MeshGeo.SetColor(Color);
                    if (uvOn)
                        MeshGeo.SetUVRect(UVRectOrigin, UVRectSize);
                    MeshGeo.SetRotation(StartRotation + SpinAngle);
                    MeshGeo.SetPosition(CurrentPosition);
                    MeshGeo.Update(false, step);
                    return;
            }
        }

        // One test per emission: after a hit nothing more is tested until the node is reset.
        void CheckCollision()
        {
            EffectLayer layer = Owner;
            if (!layer.CollisionEnabled || Collided)
                return;
            GameObject hitObject;
            if (layer.CollisionType == 0 && layer.CollisionTarget != null)
            {
                Vector3 d = CurrentPosition - layer.CollisionTarget.position;
                TargetOffset = d;
                float reach = layer.CollisionRadius + layer.CollisionTargetRadius;
                if (Vector3.SqrMagnitudeOf(d) > reach * reach)
                    return;
                hitObject = layer.CollisionTarget.gameObject;
            }
            else if (layer.CollisionType == 1)
            {
                RaycastHit hit;
                if (!Physics.SphereCast(GetWorldPosition(), layer.CollisionRadius, Velocity.normalized, out hit, layer.CollisionRadius / 2, 1 << layer.CollisionLayer))
                    return;
                hitObject = hit.collider.gameObject;
            }
            else
            {
                ReportCollisionFault(layer);
                return;
            }
            if (layer.CollisionMessage != "" && layer.CollisionReceiver != null)
            {
                layer.CollisionReceiver.SendMessageWithValue(layer.CollisionMessage, new CollisionParam(hitObject, GetWorldPosition()));
                // The receiver's scripts may have moved any transform: the layer's frames are read
                // again.
                layer.UpdateStamp += 1;
            }
            Collided = true;
            if (layer.CollisionKillsNode)
                ElapsedTime = float.PositiveInfinity;
        }

        // Every active node of a faulty layer meets the fault on every update; the layer tells it
        // once, until it is reset with the fault repaired.
        static void ReportCollisionFault(EffectLayer layer)
        {
            if (layer.CollisionFaultLogged)
                return;
            layer.CollisionFaultLogged = true;
            string why = layer.CollisionType == 0 ? "collision type 0 has no collision target" : "collision type " + layer.CollisionType + " is unknown";
            Debug.LogErrorWithContext("Effect layer " + layer.gameObject.name + " cannot test its nodes for collisions: " + why, layer);
        }

        /// True when the layer's collision settings can be tested (or collision is off).
        public static bool CollisionSetupSound(EffectLayer layer)
        {
            return !layer.CollisionEnabled || layer.CollisionType == 1 || (layer.CollisionType == 0 && layer.CollisionTarget != null);
        }

        // Back to idle at the emitter, with the geometry hidden.
        public void Reset()
        {
            EffectLayer layer = Owner;
            Vector3 layerPosition = layer.transform.position;
            Position = layer.EmitOffset + layerPosition;
            Velocity = Vector3.zero;
            ElapsedTime = 0;
            CurrentPosition = layerPosition;
            LastPosition = CurrentPosition;
            Collided = false;
            for (int i = 0; i < Modifiers.Count; i++)
                Modifiers[i].Reset();
            Scale = new Vector2(1, 1);
            switch (RenderType)
            {
                case kSprite:
                    if (SpriteGeo == null)
                        return;
                    SpriteGeo.SetSpin(StartRotation);
                    SpriteGeo.SetPosition(Position);
                    SpriteGeo.SetColor(Color.transparent);
                    SpriteGeo.Update(true, 0);
                    return;
                case kTrail:
                    if (TrailGeo == null)
                        return;
                    Vector3 offset = layer.AlignToDirection ? FollowTransform.rotation * layer.EmitOffset : layer.EmitOffset;
                    TrailGeo.SetHeadPosition(GetFollowPositionScaled() + offset);
                    TrailGeo.Reset();
                    TrailGeo.SetColor(Color.transparent);
                    TrailGeo.UpdateVertices(Vector3.zero);
                    return;
                case kCone:
                    if (ConeGeo == null)
                        return;
                    ConeGeo.SetRotation(StartRotation);
                    ConeGeo.SetColor(Color.transparent);
                    ConeGeo.SetPosition(Position);
                    ConeGeo.ResetAngle();
                    ConeGeo.Update(true, 0);
                    return;
                case kCustomMesh:
                    if (MeshGeo == null)
                        return;
                    MeshGeo.SetColor(Color.transparent);
                    MeshGeo.SetRotation(StartRotation);
                    MeshGeo.Update(true, 0);
                    return;
            }
        }

        public void Release()
        {
            Owner.ReleaseNode(this);
        }

        public void Stop()
        {
            Reset();
            Release();
        }

        public void SetCamera(Camera camera)
        {
            if (SpriteGeo != null)
                SpriteGeo.ViewCamera = camera;
            else if (TrailGeo != null)
                TrailGeo.SetViewCamera(camera);
        }

        public void SetLocalPosition(Vector3 position)
        {
            if (TrailGeo != null)
                TrailGeo.OriginPosition = LocalSpace ? GetFollowPositionScaled() + position : position;
            Position = position;
        }

        public Vector3 GetLocalPosition() { return Position; }
        public Vector3 GetCurrentPosition() { return CurrentPosition; }
        public float GetElapsedTime() { return ElapsedTime; }
        public float GetLifeTime() { return LifeTime; }
        public List<NodeModifier> GetModifiers() { return Modifiers; }
        public void SetModifiers(List<NodeModifier> modifiers) { Modifiers = modifiers; }

        public Vector3 GetFollowPositionScaled()
        {
            // A layer whose parent carries no effect component has already reported it; its
            // nodes keep unit scale.
            float scale = Owner.OwnerEffect != null ? Owner.OwnerEffect.Scale : 1.0f;
            Vector3 follow = FollowTransform.position;
            return new Vector3(follow.x / scale, follow.y / scale, follow.z / scale);
        }

        // The world position as the modifiers see it, from the follow transform as read once in
        // this layer update; false when the follow transform is gone. During the node's update it
        // is worked out when a modifier first asks, and again after a modifier moved the node.
        // Every force modifier asks: the kept value is handed out inline.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public bool ReadWorldPosition(out Vector3 world)
        {
            if (ModifierWorldValid)
            {
                world = ModifierWorldPosition;
                return true;
            }
            return WorkOutWorldPosition(out world);
        }

        // As ReadWorldPosition, for modifiers that read ModifierWorldPosition in place after a
        // true answer (it then holds what ReadWorldPosition would have handed out).
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public bool WorldPositionReady()
        {
            return ModifierWorldValid || PlaceWorldPosition();
        }

        bool WorkOutWorldPosition(out Vector3 world)
        {
            if (!PlaceWorldPosition())
            {
                world = Vector3.zero;
                return false;
            }
            world = ModifierWorldPosition;
            return true;
        }

        // A modifier moved Position during the node's update.
        public void PositionMoved()
        {
            ModifierWorldValid = false;
        }

        // Works the world position out into ModifierWorldPosition, kept for the rest of the
        // update; false, with nothing written, when the follow transform is gone.
        bool PlaceWorldPosition()
        {
            ReferenceFrame follow = ReadFollowFrame();
            if (follow == null)
                return false;
            if (LocalSpace)
                ModifierWorldPosition = Position + follow.Position;
            else
            {
                EffectComponent effect = Owner.OwnerEffect;
                follow.ScaleFor((object)effect != null ? effect.Scale : 1.0f);
                // (Position - follow.Scaled) + follow.Position, rounded per step, read in place.
                ModifierWorldPosition.x = (float)(Position.x - follow.Scaled.x) + follow.Position.x;
                ModifierWorldPosition.y = (float)(Position.y - follow.Scaled.y) + follow.Position.y;
                ModifierWorldPosition.z = (float)(Position.z - follow.Scaled.z) + follow.Position.z;
            }
            ModifierWorldValid = InModifierUpdate;
            return true;
        }

        // The follow transform's frame of this layer update, or null when it is gone.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public ReferenceFrame ReadFollowFrame()
        {
            if (FollowFrame == null || !ReferenceEquals(FollowFrame.Source, FollowTransform))
                FollowFrame = Owner.ReferenceFrameOf(FollowTransform);
            return FollowFrame.Read(Owner.UpdateStamp) ? FollowFrame : null;
        }

        public Vector3 GetWorldPosition()
        {
            if (LocalSpace)
                return Position + FollowTransform.position;
            return (Position - GetFollowPositionScaled()) + FollowTransform.position;
        }

        // A sprite that can never change after emission: facing fixed, no direction, no modifier
        // that moves, turns, scales or scrolls it, and no spread in its start values.
        public bool IsSimpleSprite()
        {
            EffectLayer layer = Owner;
            return layer.SpriteFacing == 2 && layer.Direction == Vector3.zero && !layer.ScaleEnabled && !layer.RotationEnabled
                && !layer.GravityEnabled && !layer.AirflowEnabled && !layer.TurbulenceEnabled && !layer.ForceFieldEnabled
                && !layer.UVScrollEnabled && layer.StartSpeed < kSettingTolerance
                && Mathf.Abs(layer.StartRotationMax - layer.StartRotationMin) < kSettingTolerance
                && Mathf.Abs(layer.StartScaleXMin - layer.StartScaleXMax) < kSettingTolerance
                && Mathf.Abs(layer.StartScaleYMin - layer.StartScaleYMax) < kSettingTolerance;
        }
    }
}
