using VortaEngine;

namespace Ovx
{
    // One growable mesh per effect material: every layer drawing with the material writes its
    // node geometry into blocks of this pool, uploaded once per frame.
    public class MeshPool
    {
        public SpriteQuad AddSprite(float width, float height, int facingMode, int anchor, Camera viewCamera, int stretchAxis, float maxFps, bool isStatic)
        {
            return null;
        }

        public TrailStrip AddTrail(Camera viewCamera, bool useFixedDirection, Transform directionSource, float width, int maxPoints, float length, Vector3 startPosition, int uvStretch, float maxFps)
        {
            return null;
        }

        public ConeGeometry AddCone(Vector2 size, int segments, float angle, Vector3 axis, int uvStretch, float maxFps, bool useAngleCurve, AnimationCurve angleCurve, EffectNode node)
        {
            return null;
        }

        public MeshGeometry AddMeshGeometry(Mesh mesh, Vector3 axis, float maxFps, EffectNode node)
        {
            return null;
        }
    }
}
