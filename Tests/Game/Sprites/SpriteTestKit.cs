using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// What the sprite tests share: the toolkit's behaviours made known to the host as scripts, a
// texture of a given size, atlases built from one, and the objects a case made destroyed after
// it.
public static class SpriteTestKit
{
    static readonly string[] kScripts = {
        "qirnSpriteAtlas", "qirnQuadSprite", "qirnNineSliceSprite", "qirnSubRectSprite", "qirnAnimatedSprite", "qirnRepeatingSprite",
        "qirnSpriteAnimator", "qirnSpriteAnimationClipLibrary", "qirnTextureSprite", "qirnScreenCamera", "qirnViewPin",
        "qirnPixelPerfectCamera", "qirnToolkitSettings", "qirnResourceHolder",
        "qirnBitmapFont", "qirnLabelMesh", "qirnLabelCommitQueue", "qirnSpriteAttachPoints",
    };

    static Material spriteShaderHolder;

    // Also gives the content folder's sprite shader the name the run-time atlases look it up by.
    public static void RegisterScripts()
    {
        foreach (string script in kScripts)
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
        if (spriteShaderHolder == null)
        {
            string folder = System.IO.Path.GetDirectoryName(typeof(SpriteTestKit).Assembly.Location);
            string path = System.IO.Path.Combine(System.IO.Path.Combine(folder, ".."),
                                                 System.IO.Path.Combine("SpriteShader", "Sprite.shader"));
            spriteShaderHolder = new Material(System.IO.File.ReadAllText(path));
            spriteShaderHolder.hideFlags = (HideFlags)4;
        }
        if (Shader.Find("Sprites/Default") != spriteShaderHolder.shader)
            ShadingProbe.MapShader(spriteShaderHolder.shader, "Sprites/Default");
    }

    public static Texture2D SolidTexture(int width, int height, Color color)
    {
        Texture2D texture = new Texture2D(width, height, TextureFormat.ARGB32, false);
        Color[] pixels = new Color[width * height];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = color;
        texture.SetPixels(pixels);
        texture.Apply();
        return texture;
    }

    public static List<string> Errors(Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith("Error:"));
    }

    public static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.IsTrue(Mathf.Abs(expected.x - actual.x) <= tolerance && Mathf.Abs(expected.y - actual.y) <= tolerance &&
                      Mathf.Abs(expected.z - actual.z) <= tolerance,
                      what + ": expected " + expected + ", got " + actual);
    }

    public static void AreNear(Vector2 expected, Vector2 actual, float tolerance, string what)
    {
        AreNear(new Vector3(expected.x, expected.y, 0), new Vector3(actual.x, actual.y, 0), tolerance, what);
    }

    public static void AreNear(float expected, float actual, float tolerance, string what)
    {
        Assert.IsTrue(Mathf.Abs(expected - actual) <= tolerance, what + ": expected " + expected + ", got " + actual);
    }

    // A one-quad definition from (x0, y0) to (x1, y1) with texture coordinates 0..1.
    public static qirnSpriteDef Quad(string name, float x0, float y0, float x1, float y1)
    {
        qirnSpriteDef d = new qirnSpriteDef();
        d.name = name;
        d.positions = new[] { new Vector3(x0, y0, 0), new Vector3(x1, y0, 0), new Vector3(x0, y1, 0), new Vector3(x1, y1, 0) };
        d.uvs = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
        d.normals = new Vector3[0];
        d.tangents = new Vector4[0];
        Vector3 lo = new Vector3(x0, y0, 0), hi = new Vector3(x1, y1, 0);
        d.meshBounds = new[] { (lo + hi) * 0.5f, hi - lo };
        d.fullFrameBounds = new[] { (lo + hi) * 0.5f, hi - lo };
        d.texelSize = new Vector2(1, 1);
        return d;
    }

    // An atlas on its own game object holding the given definitions, drawing with one material.
    public static qirnSpriteAtlas AtlasOf(string name, Material material, params qirnSpriteDef[] definitions)
    {
        GameObject holder = new GameObject(name);
        qirnSpriteAtlas atlas = holder.AddComponentGeneric<qirnSpriteAtlas>();
        atlas.atlasName = name;
        atlas.materials = material != null ? new[] { material } : new Material[0];
        foreach (qirnSpriteDef d in definitions)
            d.material = material;
        atlas.definitions = definitions;
        return atlas;
    }

    public static void Destroy(params VortaEngine.Object[] objects)
    {
        foreach (VortaEngine.Object target in objects)
            if (target != null)
                VortaEngine.Object.DestroyImmediate(target, true);
    }
}
