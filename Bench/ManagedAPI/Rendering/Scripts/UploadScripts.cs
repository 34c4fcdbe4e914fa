using VortaEngine;

namespace RenderingBench
{
    // The managed side of the upload benchmark: a 65,000-vertex mesh set channel by channel and
    // drawn once with the applied pass, and a 1024 x 1024 texture filled with SetPixels32 and
    // applied without mip maps.
    public static class UploadScripts
    {
        private const string kShader =
            "Shader \"Bench/Upload\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } " +
            "SubShader { Pass { Cull Off ZWrite Off SetTexture [_MainTex] { combine texture } } } }";

        private static Vector3[] s_Vertices, s_Normals;
        private static Vector2[] s_Uv;
        private static Color32[] s_Colors;
        private static int[] s_Triangles;
        private static Mesh s_Mesh;
        private static Material s_Material;
        private static Renderer s_Renderer;
        private static Texture2D s_Texture;
        private static Color32[] s_Pixels;

        public static Material material { get { return s_Material; } }
        public static Texture2D texture { get { return s_Texture; } }

        // Vertices of a 250 x 260 grid (65,000), two triangles per cell.
        public static void Prepare()
        {
            const int columns = 250, rows = 260;
            int count = columns * rows;
            s_Vertices = new Vector3[count];
            s_Normals = new Vector3[count];
            s_Uv = new Vector2[count];
            s_Colors = new Color32[count];
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                {
                    int i = y * columns + x;
                    s_Vertices[i] = new Vector3(x / (float)columns * 2 - 1, y / (float)rows * 2 - 1, 0);
                    s_Normals[i] = new Vector3(0, 0, -1);
                    s_Uv[i] = new Vector2(x / (float)columns, y / (float)rows);
                    s_Colors[i] = new Color32((byte)x, (byte)y, 128, 255);
                }
            s_Triangles = new int[(columns - 1) * (rows - 1) * 6];
            int t = 0;
            for (int y = 0; y + 1 < rows; ++y)
                for (int x = 0; x + 1 < columns; ++x)
                {
                    int i = y * columns + x;
                    s_Triangles[t++] = i;
                    s_Triangles[t++] = i + 1;
                    s_Triangles[t++] = i + columns + 1;
                    s_Triangles[t++] = i;
                    s_Triangles[t++] = i + columns + 1;
                    s_Triangles[t++] = i + columns;
                }
            s_Mesh = new Mesh();
            GameObject drawn = new GameObject("Bench mesh");
            (drawn.AddComponent("MeshFilter") as MeshFilter).sharedMesh = s_Mesh;
            s_Renderer = drawn.AddComponent("MeshRenderer") as Renderer;
            s_Material = new Material(kShader);
            s_Renderer.sharedMaterial = s_Material;

            s_Texture = new Texture2D(1024, 1024, TextureFormat.RGBA32, false);
            s_Pixels = new Color32[1024 * 1024];
            for (int i = 0; i < s_Pixels.Length; ++i)
                s_Pixels[i] = new Color32((byte)i, (byte)(i >> 8), (byte)(i >> 16), 255);
            s_Material.mainTexture = s_Texture;
            SetAndDrawMesh();
            FillAndApplyTexture();
        }

        public static Vector3[] vertices { get { return s_Vertices; } }
        public static Vector3[] normals { get { return s_Normals; } }
        public static Vector2[] uv { get { return s_Uv; } }
        public static Color32[] colors { get { return s_Colors; } }
        public static int[] triangles { get { return s_Triangles; } }
        public static Color32[] pixels { get { return s_Pixels; } }

        public static bool SetAndDrawMesh()
        {
            s_Mesh.vertices = s_Vertices;
            s_Mesh.normals = s_Normals;
            s_Mesh.uv = s_Uv;
            s_Mesh.colors32 = s_Colors;
            s_Mesh.triangles = s_Triangles;
            if (!s_Material.SetPass(0))
                return false;
            s_Renderer.Render(0);
            return true;
        }

        // The two halves of FillAndApplyTexture, to read where its time goes.
        public static void FillTexture()
        {
            s_Texture.SetPixels32(s_Pixels);
        }

        public static void ApplyTexture()
        {
            s_Texture.Apply(false);
        }

        public static void FillAndApplyTexture()
        {
            s_Texture.SetPixels32(s_Pixels);
            s_Texture.Apply(false);
        }
    }
}
