using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A shader with values for its properties. Setters write the values the material draws
    // with; a value the material saves changes only for properties its shader declares.
    public class Material : Object
    {
        private const string kMainColor = "_Color";
        private const string kMainTexture = "_MainTex";

        // A managed material without a native one; the other constructors make the material.
        public Material()
        {
        }

        public Material(string contents)
        {
            Internal_CreateWithString(this, contents);
        }

        public Material(Shader shader)
        {
            Internal_CreateWithShader(this, shader);
        }

        public Material(Material source)
        {
            Internal_CreateWithMaterial(this, source);
        }

        public static Material CreateWithString(string scriptContents)
        {
            return new Material(scriptContents);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateWithString(Material self, string contents);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateWithShader(Material self, Shader shader);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateWithMaterial(Material self, Material source);

        // The material's shader, or the default shader when none is set.
        public extern Shader shader
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Color mainColor
        {
            get { return GetColorByName(kMainColor); }
            set { SetColorByName(kMainColor, value); }
        }

        public Texture mainTexture
        {
            get { return GetTextureByName(kMainTexture); }
            set { SetTextureByName(kMainTexture, value); }
        }

        public Vector2 mainTextureOffset
        {
            get { return GetTextureOffset(kMainTexture); }
            set { SetTextureOffset(kMainTexture, value); }
        }

        public Vector2 mainTextureScale
        {
            get { return GetTextureScale(kMainTexture); }
            set { SetTextureScale(kMainTexture, value); }
        }

        public void SetColorByName(string propertyName, Color color)
        {
            SetColor(Shader.PropertyToID(propertyName), color);
        }

        public void SetColor(int nameID, Color color)
        {
            INTERNAL_CALL_SetColor(this, nameID, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetColor(Material self, int nameID, ref Color color);

        public Color GetColorByName(string propertyName)
        {
            return GetColor(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color GetColor(int nameID);

        public void SetVectorByName(string propertyName, Vector4 vector)
        {
            SetColorByName(propertyName, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public void SetVector(int nameID, Vector4 vector)
        {
            SetColor(nameID, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public Vector4 GetVectorByName(string propertyName)
        {
            Color c = GetColorByName(propertyName);
            return new Vector4(c.r, c.g, c.b, c.a);
        }

        public Vector4 GetVector(int nameID)
        {
            Color c = GetColor(nameID);
            return new Vector4(c.r, c.g, c.b, c.a);
        }

        public void SetTextureByName(string propertyName, Texture texture)
        {
            SetTexture(Shader.PropertyToID(propertyName), texture);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(int nameID, Texture texture);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBuffer(string propertyName, ComputeBuffer buffer);

        // Activates the pass for drawing right away (Graphics.DrawMeshNow, Renderer.Render);
        // false for an index outside the passes or a pass the quality level disables.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetPass(int pass);

        public Texture GetTextureByName(string propertyName)
        {
            return GetTexture(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture GetTexture(int nameID);

        public void SetTextureOffset(string propertyName, Vector2 offset)
        {
            INTERNAL_CALL_SetTextureOffset(this, propertyName, ref offset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetTextureOffset(Material self, string propertyName, ref Vector2 offset);

        public Vector2 GetTextureOffset(string propertyName)
        {
            Vector2 offset;
            Internal_GetTextureOffset(this, propertyName, out offset);
            return offset;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetTextureOffset(Material self, string propertyName, out Vector2 offset);

        public void SetTextureScale(string propertyName, Vector2 scale)
        {
            INTERNAL_CALL_SetTextureScale(this, propertyName, ref scale);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetTextureScale(Material self, string propertyName, ref Vector2 scale);

        public Vector2 GetTextureScale(string propertyName)
        {
            Vector2 scale;
            Internal_GetTextureScale(this, propertyName, out scale);
            return scale;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetTextureScale(Material self, string propertyName, out Vector2 scale);

        public void SetMatrixByName(string propertyName, Matrix4x4 matrix)
        {
            SetMatrix(Shader.PropertyToID(propertyName), matrix);
        }

        public void SetMatrix(int nameID, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetMatrix(this, nameID, ref matrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_SetMatrix(Material self, int nameID, ref Matrix4x4 matrix);

        public Matrix4x4 GetMatrixByName(string propertyName)
        {
            return GetMatrix(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Matrix4x4 GetMatrix(int nameID);

        public void SetFloatByName(string propertyName, float value)
        {
            SetFloat(Shader.PropertyToID(propertyName), value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetFloat(int nameID, float value);

        public float GetFloatByName(string propertyName)
        {
            return GetFloat(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetFloat(int nameID);

        public void SetIntByName(string propertyName, int value)
        {
            SetFloatByName(propertyName, (float)value);
        }

        public void SetInt(int nameID, int value)
        {
            SetFloat(nameID, (float)value);
        }

        public int GetIntByName(string propertyName)
        {
            return (int)GetFloatByName(propertyName);
        }

        public int GetInt(int nameID)
        {
            return (int)GetFloat(nameID);
        }

        public bool HasPropertyByName(string propertyName)
        {
            return HasProperty(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasProperty(int nameID);

        public string GetTag(string tag, bool searchFallbacks)
        {
            return GetTag(tag, searchFallbacks, "");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetTag(string tag, bool searchFallbacks, string defaultValue);

        // Blends this material's floats and colours between two materials; t is clamped to 0..1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Lerp(Material start, Material end, float t);

        public extern int passCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The custom queue when it is 0 or more, else the shader's; a negative value restores it.
        public extern int renderQueue
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CopyPropertiesFromMaterial(Material material);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void EnableKeyword(string keyword);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DisableKeyword(string keyword);

        public extern string[] shaderKeywords
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
