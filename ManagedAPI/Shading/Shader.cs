using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Shader assets; the keyword calls switch keywords in the one global keyword set that selects
    // among the variants of every shader's programs. The global values are what every material
    // reads for a property it does not set itself.
    public sealed class Shader : Object
    {
        private Shader()
        {
        }

        // The shader listed under the name (or the name's alias); null when none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader Find(string name);

        // A name beyond the 64 keywords the engine can tell apart changes nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnableKeyword(string keyword);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DisableKeyword(string keyword);

        // False when the text could not be used and the shader draws the error colour.
        public extern bool isSupported
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int maximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern int globalMaximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int renderQueue
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The property ID of a name; -1 for null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PropertyToID(string name);

        public static void SetGlobalColorByName(string propertyName, Color color)
        {
            SetGlobalColor(PropertyToID(propertyName), color);
        }

        public static void SetGlobalColor(int nameID, Color color)
        {
            INTERNAL_CALL_SetGlobalColor(nameID, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetGlobalColor(int nameID, ref Color color);

        public static void SetGlobalVectorByName(string propertyName, Vector4 vector)
        {
            SetGlobalColorByName(propertyName, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public static void SetGlobalVector(int nameID, Vector4 vector)
        {
            SetGlobalColor(nameID, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public static void SetGlobalFloatByName(string propertyName, float value)
        {
            SetGlobalFloat(PropertyToID(propertyName), value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalFloat(int nameID, float value);

        public static void SetGlobalIntByName(string propertyName, int value)
        {
            SetGlobalFloatByName(propertyName, (float)value);
        }

        public static void SetGlobalInt(int nameID, int value)
        {
            SetGlobalFloat(nameID, (float)value);
        }

        public static void SetGlobalTextureByName(string propertyName, Texture texture)
        {
            SetGlobalTexture(PropertyToID(propertyName), texture);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalTexture(int nameID, Texture texture);

        public static void SetGlobalMatrixByName(string propertyName, Matrix4x4 matrix)
        {
            SetGlobalMatrix(PropertyToID(propertyName), matrix);
        }

        public static void SetGlobalMatrix(int nameID, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetGlobalMatrix(nameID, ref matrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetGlobalMatrix(int nameID, ref Matrix4x4 matrix);

        // The engine's own shader of that name, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader FindBuiltin(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalTexGenMode(string propertyName, TexGenMode mode);

        // The global texture takes its texture matrix from the named matrix property.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalTextureMatrixName(string propertyName, string matrixName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalBuffer(string propertyName, ComputeBuffer buffer);

        // Draws every loaded shader's keyword combinations once, out of sight.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WarmupAllShaders();
    }

    public enum TexGenMode
    {
        None = 0,
        SphereMap = 1,
        Object = 2,
        EyeLinear = 3,
        CubeReflect = 4,
        CubeNormal = 5,
    }
}
