using System;
using System.Collections.Generic;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// What the tests of the effects' geometry share: the files the reference writers made at build
// time, the layer shader (vertex colour times texture), vector comparisons and a message filter.
public static class EffectGeometryTestKit
{
    public static string ReferencePath(string name)
    {
        string folder = Path.GetDirectoryName(typeof(EffectGeometryTestKit).Assembly.Location);
        return Path.Combine(Path.Combine(Path.Combine(folder, ".."), "EffectsReference"), name);
    }

    // A material of the content folder's sprite shader, which multiplies the vertex colour by its
    // texture, with a white texture: the caller destroys both.
    public static Material VertexColourMaterial(out Texture2D white)
    {
        string folder = Path.GetDirectoryName(typeof(EffectGeometryTestKit).Assembly.Location);
        string path = Path.Combine(Path.Combine(folder, ".."), Path.Combine("SpriteShader", "Sprite.shader"));
        Material material = new Material(File.ReadAllText(path));
        white = WhiteTexture();
        material.mainTexture = white;
        return material;
    }

    // A texture of its own for a material's main texture, so that what a case draws does not
    // depend on the built-in default another case may have drawn into: the caller destroys it.
    public static Texture2D WhiteTexture()
    {
        Texture2D white = new Texture2D(4, 4, TextureFormat.ARGB32, false);
        Color[] pixels = new Color[16];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = Color.white;
        white.SetPixels(pixels);
        white.Apply();
        return white;
    }

    public static List<string> Of(string type, List<string> log)
    {
        return log.FindAll(line => line.StartsWith(type + ":"));
    }

    public static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.IsTrue(Mathf.Abs(expected.x - actual.x) <= tolerance && Mathf.Abs(expected.y - actual.y) <= tolerance &&
                      Mathf.Abs(expected.z - actual.z) <= tolerance,
                      what + ": expected " + expected.ToString("F5") + ", got " + actual.ToString("F5"));
    }

    public static void AreNear(Vector2 expected, Vector2 actual, float tolerance, string what)
    {
        AreNear(new Vector3(expected.x, expected.y, 0), new Vector3(actual.x, actual.y, 0), tolerance, what);
    }

    // The four vertices of a block.
    public static Vector3[] Corners(MeshBlock block)
    {
        Vector3[] corners = new Vector3[4];
        Array.Copy(block.Pool.Vertices, block.VertexStart, corners, 0, 4);
        return corners;
    }

    // A camera that draws only when asked, into its own target of the given pixels: the caller
    // destroys the camera's object and the target.
    public static Camera PictureCamera(int width, int height, out RenderTexture target)
    {
        GameObject cameraObject = new GameObject("Picture camera");
        Camera camera = cameraObject.AddComponent("Camera") as Camera;
        target = new RenderTexture(width, height, 24);
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = new Color(0, 0, 1, 1);
        camera.targetTexture = target;
        camera.enabled = false;
        return camera;
    }

    // The camera's picture after a pass of the player loop, read back from the device.
    public static Color32[] Picture(Camera camera)
    {
        RenderTexture target = camera.targetTexture;
        Texture2D picture = new Texture2D(target.width, target.height, TextureFormat.ARGB32, false);
        try
        {
            GraphicsProbe.RunPlayerLoop();
            camera.Render();
            RenderTexture.active = target;
            picture.ReadPixels(new Rect(0, 0, target.width, target.height), 0, 0);
            RenderTexture.active = null;
            return picture.GetPixels32();
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(picture, true);
        }
    }

    public static int CountOf(Color32[] pixels, Func<Color32, bool> wanted)
    {
        int count = 0;
        foreach (Color32 p in pixels)
            if (wanted(p))
                ++count;
        return count;
    }

    public static bool IsWhite(Color32 p)
    {
        return p.r > 250 && p.g > 250 && p.b > 250;
    }

    // A holder that draws the mesh with the material, as an effect's holders do.
    public static GameObject Holder(Mesh mesh, Material material)
    {
        GameObject holder = new GameObject("Pool holder");
        holder.AddComponentGeneric<MeshFilter>().sharedMesh = mesh;
        Renderer renderer = holder.AddComponent("MeshRenderer") as Renderer;
        renderer.sharedMaterial = material;
        return holder;
    }

    public static void Destroy(params VortaEngine.Object[] made)
    {
        foreach (VortaEngine.Object o in made)
            if (o)
                VortaEngine.Object.DestroyImmediate(o, true);
    }
}
