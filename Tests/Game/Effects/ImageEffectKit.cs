using System;
using System.Collections.Generic;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// What the image-effect tests share: the content folder's effect shaders, shaders of the tests'
// own, and a camera whose picture, after its effects, is read back from its target.
public static class ImageEffectKit
{
    static readonly Dictionary<string, Material> holders = new Dictionary<string, Material>();

    // A shader of the content folder by file name, loaded once per process.
    public static Shader Content(string file)
    {
        return Held("content " + file, () => File.ReadAllText(Path.Combine(Path.Combine(Path.Combine(ServerKit.SourceFolder(), "Content"), "Shaders"), file)));
    }

    // A shader of the tests' own: one pass that writes what body (the fragment shader's main)
    // gives, with uv0 to uv3 the blit's four texture coordinates (uv0 a mesh's), over whatever
    // is there.
    public static Shader Blit(string name, string properties, string uniforms, string body, string state = "", string tags = "")
    {
        string text = "Shader \"Tests/" + name + "\" { Properties { _MainTex (\"\", 2D) = \"white\" {} " + properties + " } " +
                      "SubShader { " + (tags != "" ? "Tags { " + tags + " } " : "") + "Pass { ZTest Always Cull Off ZWrite Off " + state + " Program \"vp\" { SubProgram \"gles \" { " +
                      "Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 \"!!GLES\n" +
                      "#ifdef VERTEX\nattribute vec4 _glesVertex; attribute vec4 _glesMultiTexCoord0; attribute vec4 _glesMultiTexCoord1;\n" +
                      "attribute vec4 _glesMultiTexCoord2; attribute vec4 _glesMultiTexCoord3; uniform mat4 glstate_matrix_mvp;\n" +
                      "varying highp vec2 uv0; varying highp vec2 uv1; varying highp vec2 uv2; varying highp vec2 uv3;\n" +
                      "void main () { uv0 = _glesMultiTexCoord0.xy; uv1 = _glesMultiTexCoord1.xy; uv2 = _glesMultiTexCoord2.xy;\n" +
                      "uv3 = _glesMultiTexCoord3.xy; gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n" +
                      "#ifdef FRAGMENT\nprecision highp float; uniform sampler2D _MainTex; uniform vec4 _MainTex_TexelSize; " + uniforms + "\n" +
                      "varying highp vec2 uv0; varying highp vec2 uv1; varying highp vec2 uv2; varying highp vec2 uv3;\n" +
                      "void main () { " + body + " }\n#endif\n\" } } " +
                      "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } Fallback Off }";
        return Held("test " + name, () => text);
    }

    // A shader whose text makes no usable program here.
    public static Shader Broken()
    {
        return Held("broken", () => "Shader \"Tests/Broken\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { " +
                                    "\"!!GLES\n#ifdef VERTEX\nvoid main () { nonsense; }\n#endif\n#ifdef FRAGMENT\n" +
                                    "void main () { nonsense; }\n#endif\n\" } } } } Fallback Off }");
    }

    static Shader Held(string key, Func<string> text)
    {
        Material holder;
        if (!holders.TryGetValue(key, out holder) || holder == null)
        {
            holder = new Material(text());
            holder.hideFlags = (HideFlags)4;
            holders[key] = holder;
        }
        return holder.shader;
    }

    // A camera over a solid background of that colour, drawing into a target of its own, and
    // what it needs gone afterwards. It renders only when asked.
    public sealed class Shot : IDisposable
    {
        public readonly Camera Camera;
        public readonly RenderTexture Target;
        readonly Texture2D picture;

        public Shot(int width, int height, Color background)
        {
            GameObject cameraObject = new GameObject("Effect camera");
            cameraObject.transform.position = new Vector3(0, 0, -10);
            Camera = (Camera)cameraObject.AddComponent("Camera");
            Camera.orthographic = true;
            Camera.orthographicSize = 2;
            Camera.clearFlags = CameraClearFlags.SolidColor;
            Camera.backgroundColor = background;
            Target = new RenderTexture(width, height, 24);
            Camera.targetTexture = Target;
            Camera.enabled = false;
            picture = new Texture2D(width, height, TextureFormat.ARGB32, false);
        }

        public T Add<T>() where T : MonoBehaviour
        {
            T effect = (T)Camera.gameObject.AddComponentOfType(typeof(T));
            Assert.IsFalse(effect.enabled, typeof(T).Name + " is created disabled");
            effect.enabled = true;
            return effect;
        }

        // Renders once and reads the target back.
        public void Render()
        {
            Camera.Render();
            RenderTexture.active = Target;
            picture.ReadPixels(new Rect(0, 0, Target.width, Target.height), 0, 0);
            RenderTexture.active = null;
        }

        public Color32 Pixel(int x, int y)
        {
            return picture.GetPixel(x, y);
        }

        public Color32 Middle()
        {
            return Pixel(Target.width / 2, Target.height / 2);
        }

        public void Dispose()
        {
            VortaEngine.Object.DestroyImmediate(Camera.gameObject, true);
            VortaEngine.Object.DestroyImmediate(Target, true);
            VortaEngine.Object.DestroyImmediate(picture, true);
        }
    }

    // Opens the headless device for the case and closes it again.
    public static void OnDevice(Action test)
    {
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        try
        {
            test();
        }
        finally
        {
            GraphicsProbe.CloseDevice();
        }
    }

    // Each channel within one step of 255 of the expected bytes.
    public static void AreNear(Color32 expected, Color32 actual, string what)
    {
        bool near = Math.Abs(expected.r - actual.r) <= 1 && Math.Abs(expected.g - actual.g) <= 1 &&
                    Math.Abs(expected.b - actual.b) <= 1 && Math.Abs(expected.a - actual.a) <= 1;
        Assert.IsTrue(near, what + ": expected " + expected + ", read " + actual);
    }

    public static Color Bytes(int r, int g, int b, int a = 255)
    {
        return new Color(r / 255f, g / 255f, b / 255f, a / 255f);
    }
}
