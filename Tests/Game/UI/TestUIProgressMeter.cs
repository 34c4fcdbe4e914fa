using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The progress meter's three kinds of bar, its clamping and its completion, announced once per
// rise to 1 by event and by message.
public static class TestUIProgressMeter
{
    const string kShader = "Shader \"Game/MeterTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    // Builds a meter (configured before its start-up), runs one frame, runs the case, and
    // destroys what it made.
    static void WithMeter(Action<qirnUIProgressMeter, List<GameObject>> configure, Action<qirnUIProgressMeter, List<string>> test)
    {
        SpriteTestKit.RegisterScripts();
        Assert.IsTrue(ServicesProbe.MakeScript("qirnUIProgressMeter"), "qirnUIProgressMeter is a script");
        Assert.IsTrue(ServicesProbe.MakeScript("MeterTestReceiver"), "MeterTestReceiver is a script");
        BehaviourProbe.ResetFrames();
        var made = new List<GameObject>();
        var heard = new List<string>();
        MeterTestReceiver.heard = heard;
        try
        {
            GameObject holder = new GameObject("Meter");
            made.Add(holder);
            qirnUIProgressMeter meter = holder.AddComponentGeneric<qirnUIProgressMeter>();
            GameObject receiver = new GameObject("Receiver");
            made.Add(receiver);
            receiver.AddComponentGeneric<MeterTestReceiver>();
            meter.messageTarget = receiver;
            meter.completeMessage = "Completed";
            meter.OnComplete += () => heard.Add("event");
            configure(meter, made);
            BehaviourProbe.RunFrames(1);
            heard.Clear();
            test(meter, heard);
        }
        finally
        {
            MeterTestReceiver.heard = null;
            foreach (GameObject target in made)
                if (target != null)
                    VortaEngine.Object.DestroyImmediateNoFlag(target);
        }
    }

    static qirnSpriteAtlas Atlas(List<GameObject> made, float width)
    {
        Material material = new Material(kShader);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Bars", material, SpriteTestKit.Quad("bar", 0, 0, width, 10));
        made.Add(atlas.gameObject);
        return atlas;
    }

    public static void EachRiseToOneAnnouncesOnce()
    {
        WithMeter((meter, made) => {}, (meter, heard) =>
        {
            var steps = new[] {
                new { value = 1.5f, stored = 1f, heard = "event, message Completed(Meter)" },
                new { value = 1f, stored = 1f, heard = "" },
                new { value = 0.5f, stored = 0.5f, heard = "" },
                new { value = 1f, stored = 1f, heard = "event, message Completed(Meter)" },
                new { value = -2f, stored = 0f, heard = "" },
            };
            foreach (var s in steps)
            {
                meter.Fraction = s.value;
                Assert.AreEqual(s.stored, meter.Fraction, "set to " + s.value + " without a bar: stored clamped");
                Assert.AreEqual(s.heard, string.Join(", ", heard.ToArray()), "set to " + s.value + ": announced");
                heard.Clear();
            }
            meter.completeMessage = "";
            meter.Fraction = 1;
            Assert.AreEqual("event", string.Join(", ", heard.ToArray()), "an empty message name sends nothing");
        });
    }

    public static void TheFirstConfiguredBarShowsTheFraction()
    {
        qirnSubRectSprite clipped = null;
        Transform scaled = null;
        WithMeter((meter, made) =>
        {
            GameObject bar = new GameObject("Clipped");
            made.Add(bar);
            clipped = qirnBaseSprite.AddComponent<qirnSubRectSprite>(bar, Atlas(made, 10), 0);
            GameObject scaledObject = new GameObject("Scaled");
            made.Add(scaledObject);
            scaled = scaledObject.transform;
            scaled.localScale = new Vector3(1, 3, 1);
            meter.clippedBar = clipped;
            meter.scaledBar = scaled;
            meter.fraction = 0.25f;
        }, (meter, heard) =>
        {
            SpriteTestKit.AreNear(new Vector2(0.25f, 1), clipped.VisibleMax, 1e-6f, "the configured value is shown at start-up");
            meter.Fraction = 0.6f;
            SpriteTestKit.AreNear(new Vector2(0.6f, 1), clipped.VisibleMax, 1e-6f, "the clipped bar ends at the fraction");
            SpriteTestKit.AreNear(new Vector3(1, 3, 1), scaled.localScale, 0, "the scaled bar is left alone");
            meter.clippedBar = null;
            meter.Fraction = 0.3f;
            SpriteTestKit.AreNear(new Vector3(0.3f, 3, 1), scaled.localScale, 1e-6f, "alone, the scaled bar takes the fraction in x");
        });
    }

    // A bar 200 texels wide whose side borders make 20 texels of a 100-texel sprite.
    public static void ANineSliceBarGrowsFromItsBordersToItsFullWidth()
    {
        qirnNineSliceSprite sliced = null;
        WithMeter((meter, made) =>
        {
            GameObject bar = new GameObject("Sliced");
            made.Add(bar);
            sliced = qirnBaseSprite.AddComponent<qirnNineSliceSprite>(bar, Atlas(made, 100), 0);
            sliced.SetBorder(0.15f, 0.2f, 0.05f, 0.2f);
            sliced.dimensions = new Vector2(200, 30);
            meter.slicedBar = sliced;
            meter.fraction = 1;
        }, (meter, heard) =>
        {
            foreach (var c in new[] { new { f = 0f, width = 20f }, new { f = 0.5f, width = 110f }, new { f = 1f, width = 200f } })
            {
                meter.Fraction = c.f;
                SpriteTestKit.AreNear(new Vector2(c.width, 30), sliced.dimensions, 1e-4f, "fraction " + c.f);
            }
            sliced.dimensions = new Vector2(50, 50);
            meter.Fraction = 0.5f;
            SpriteTestKit.AreNear(new Vector2(110, 30), sliced.dimensions, 1e-4f, "sizes are taken once; a later change is overwritten");
        });
    }
}

public class MeterTestReceiver : MonoBehaviour
{
    public static List<string> heard;

    void Completed(object argument)
    {
        VortaEngine.Object source = argument as VortaEngine.Object;
        if (heard != null)
            heard.Add("message Completed(" + (source != null ? source.name : "?") + ")");
    }
}
