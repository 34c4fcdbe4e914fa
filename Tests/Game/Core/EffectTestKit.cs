using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = TestFishGenerator;

// What the effect and fish-animation tests share: a seeded 50-frame-per-second run that removes
// what a case made, an animated sprite over a small atlas with clips of given lengths, and
// comparisons with a tolerance.
public static class EffectTestKit
{
    public const int Fps = 50;
    public const float Dt = 1.0F / Fps;
    const string kShader = "Shader \"Game/EffectTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";
    static qirnSpriteAtlas s_Atlas;
    static Material s_Material;

    public static void Run(Action body)
    {
        Kit.Run(() =>
        {
            try
            {
                body();
            }
            finally
            {
                if (s_Atlas != null)
                    SpriteTestKit.Destroy(s_Atlas.gameObject, s_Material);
                s_Atlas = null;
                s_Material = null;
            }
        });
    }

    public static GameObject Made(string name)
    {
        return Kit.Made(new GameObject(name));
    }

    public static T Add<T>(GameObject host) where T : Component
    {
        return (T)host.AddComponentOfType(typeof(T));
    }

    static qirnSpriteAtlas Atlas()
    {
        if (s_Atlas == null)
        {
            SpriteTestKit.RegisterScripts();
            s_Material = new Material(kShader);
            var definitions = new qirnSpriteDef[16];
            for (int i = 0; i < definitions.Length; ++i)
                definitions[i] = SpriteTestKit.Quad("f" + i, 0, 0, 1, 1);
            s_Atlas = SpriteTestKit.AtlasOf("EffectFrames", s_Material, definitions);
        }
        return s_Atlas;
    }

    // A clip of frames showing sprites 0, 1, ...; frames with an event value raise an event.
    public static qirnSpriteAnimationClip Clip(string name, int frames, float fps, qirnClipWrapMode mode,
                                               params float[] eventValues)
    {
        var clip = new qirnSpriteAnimationClip();
        clip.name = name;
        clip.fps = fps;
        clip.wrapMode = mode;
        clip.frames = new qirnSpriteAnimationFrame[frames];
        for (int i = 0; i < frames; ++i)
        {
            clip.frames[i] = new qirnSpriteAnimationFrame();
            clip.frames[i].atlas = Atlas();
            clip.frames[i].spriteId = i % 16;
            if (i < eventValues.Length && !float.IsNaN(eventValues[i]))
            {
                clip.frames[i].raisesEvent = true;
                clip.frames[i].eventValue = eventValues[i];
            }
        }
        return clip;
    }

    // A quad sprite with an animator over the clips; clip 0 is the start clip.
    public static qirnSpriteAnimator Animated(GameObject host, params qirnSpriteAnimationClip[] clips)
    {
        qirnBaseSprite.AddComponent<qirnQuadSprite>(host, Atlas(), 0);
        var library = host.AddComponentGeneric<qirnSpriteAnimationClipLibrary>();
        library.clips = clips;
        var animator = host.AddComponentGeneric<qirnSpriteAnimator>();
        animator.library = library;
        return animator;
    }

    // A plain sprite on its own object, for reveals and alphas.
    public static qirnQuadSprite Sprite(GameObject host)
    {
        return qirnBaseSprite.AddComponent<qirnQuadSprite>(host, Atlas(), 0);
    }

    public static void Near(float expected, float actual, float tolerance, string what)
    {
        SpriteTestKit.AreNear(expected, actual, tolerance, what);
    }

    public static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        SpriteTestKit.AreNear(expected, actual, tolerance, what);
    }

    public static List<string> Errors(Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith("Error:") || line.StartsWith("Warning:"));
    }

    // The lengths of the runs of equal values in a sampled sequence, e.g. "5 on, 5 off".
    public static string Runs(List<bool> samples, string onWord, string offWord)
    {
        var parts = new List<string>();
        int i = 0;
        while (i < samples.Count)
        {
            int j = i;
            while (j < samples.Count && samples[j] == samples[i])
                ++j;
            parts.Add((j - i) + " " + (samples[i] ? onWord : offWord));
            i = j;
        }
        return string.Join(", ", parts.ToArray());
    }
}
