using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One hit of a ray cast or sweep, field for field the engine's native hit record.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit
    {
        private Vector3 m_Point;
        private Vector3 m_Normal;
        private int m_FaceID;
        private float m_Distance;
        private Vector2 m_UV;
        private Collider m_Collider;

        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }

        // (1 - (u + v), u, v) of the stored pair; setting keeps x and y as the pair.
        public Vector3 barycentricCoordinate
        {
            get { return new Vector3(1.0f - (m_UV.y + m_UV.x), m_UV.x, m_UV.y); }
            set { m_UV = new Vector2(value.x, value.y); }
        }

        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int triangleIndex { get { return m_FaceID; } }

        public Vector2 textureCoord { get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 0); } }
        public Vector2 textureCoord2 { get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1); } }
        public Vector2 textureCoord1 { get { return CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1); } }

        public Vector2 lightmapCoord
        {
            get
            {
                Vector2 coord = CalculateRaycastTexCoord(m_Collider, m_UV, m_Point, m_FaceID, 1);
                Renderer r = (Renderer)m_Collider.renderer;
                if (r != null)
                {
                    Vector4 tilingOffset = r.lightmapTilingOffset;
                    coord.x = coord.x * tilingOffset.x + tilingOffset.z;
                    coord.y = coord.y * tilingOffset.y + tilingOffset.w;
                }
                return coord;
            }
        }

        public Collider collider { get { return m_Collider; } }

        public Rigidbody rigidbody
        {
            get { return m_Collider != null ? m_Collider.attachedRigidbody : null; }
        }

        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                if (m_Collider != null)
                    return m_Collider.transform;
                return null;
            }
        }

        private static Vector2 CalculateRaycastTexCoord(Collider collider, Vector2 uv, Vector3 point, int face, int textcoord)
        {
            Vector2 result;
            INTERNAL_CALL_CalculateRaycastTexCoord(out result, collider, ref uv, ref point, face, textcoord);
            return result;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_CalculateRaycastTexCoord(out Vector2 result, Collider collider, ref Vector2 uv, ref Vector3 point, int face, int textcoord);
    }
}
