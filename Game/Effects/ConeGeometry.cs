using VortaEngine;

namespace Ovx
{
    // The geometry of a cone node. Not drawn yet: the pool reserves no block for it, and these
    // operations have nothing to write.
    public class ConeGeometry
    {
        public void SetUVRect(Vector2 origin, Vector2 size) { }
        public void SetColor(Color color) { }
        public void SetPosition(Vector3 position) { }
        public void SetScale(Vector2 scale) { }
        public void SetRotation(float degrees) { }
        public void ResetAngle() { }
        public void Update(bool forced, float step) { }
    }
}
