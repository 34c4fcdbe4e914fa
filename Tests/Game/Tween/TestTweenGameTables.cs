using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The game's own tables, on the toolkit's sprites and labels: the pulsing display, the banner
// that opens and closes, and the big-win label that bobs inside a rising popup.
public static class TestTweenGameTables
{
    const string kShader = "Shader \"Game/TweenTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    static void WithSprite(Action<List<GameObject>, qirnQuadSprite> test)
    {
        SpriteTestKit.RegisterScripts();
        Material material = new Material(kShader);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("TweenAtlas", material, SpriteTestKit.Quad("q", 0, 0, 1, 1));
        try
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject holder = TweenTestKit.Make(made, "Pulse");
                test(made, qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, 0));
            });
        }
        finally
        {
            SpriteTestKit.Destroy(atlas.gameObject, material);
        }
    }

    // Ten periods of the pulse between its two factors, each run ending on one of them in turn.
    public static void ThePulseStaysBetweenItsFactorsAndReachesThemInTurn()
    {
        WithSprite((made, sprite) =>
        {
            GameObject g = sprite.gameObject;
            g.AddComponent("TweenRecorder");
            g.transform.localScale = Vector3.one;
            TweenDriver.StartScale(g, TweenDriver.Hash("scale", new Vector3(1.2f, 1.2f, 1.2f), "easecurve",
                                                       (TweenDriver.EaseCurve)2, "repeatmode", (TweenDriver.RepeatMode)2,
                                                       "duration", 0.25f, "onfinish", "Finished"));
            float lowest, highest;
            List<float> ends = TweenTestKit.ScaleAtEachFinish(g, 20, 400, out lowest, out highest);
            Assert.AreEqual(20, ends.Count, "ten periods, two runs each");
            for (int i = 0; i < ends.Count; ++i)
                Assert.AreEqual(i % 2 == 0 ? 1.2f : 1f, ends[i], "run " + i + " ends on its factor");
            Assert.IsTrue(lowest >= 1 && highest <= 1.2f, "within the factors: " + lowest + " to " + highest);
        });
    }

    public static void TheBannerOpensWithSpringAndClosesWithQuadIn()
    {
        WithSprite((made, sprite) =>
        {
            GameObject g = sprite.gameObject;
            g.transform.localScale = new Vector3(0, 1, 1);
            TweenDriver.StartScale(g, TweenDriver.Hash("scale", Vector3.one, "easecurve", TweenDriver.EaseCurve.Spring,
                                                       "duration", 0.2f));
            TweenTestKit.Frames(6);
            Assert.IsTrue(g.transform.localScale.x > 0.3f, "opening");
            TweenTestKit.Frames(10);
            Assert.IsTrue(g.transform.localScale == Vector3.one && TweenDriver.CountTweens() == 0, "open in 0.2 s");
            TweenDriver.StartScale(g, TweenDriver.Hash("scale", new Vector3(0, 1, 1), "easecurve", TweenDriver.EaseCurve.QuadIn,
                                                       "repeatmode", TweenDriver.RepeatMode.Once, "duration", 0.2f));
            TweenTestKit.Frames(6);
            Assert.IsTrue(g.transform.localScale.x < 1 && g.transform.localScale.x > 0.5f, "closing slowly first");
            TweenTestKit.Frames(10);
            Assert.IsTrue(g.transform.localScale == new Vector3(0, 1, 1) && TweenDriver.CountTweens() == 0, "closed, and done");
        });
    }

    // The game's preset: 8 units along the label's own y, 0.27 s, bounce, SineInOut.
    public static void TheBigWinLabelBobsInItsRisingPopupAndLeavesWithIt()
    {
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("TweenFont");
        try
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject popup = TweenTestKit.Make(made, "Popup");
                qirnLabelMesh label = LabelTestKit.Label(font, "BIG WIN", 16);
                label.transform.parent = popup.transform;
                TweenDriver.StartSlideOffset(label.gameObject, TweenDriver.Hash("y", 8, "duration", 0.27f, "repeatmode",
                                                                                TweenDriver.RepeatMode.Bounce, "easecurve",
                                                                                TweenDriver.EaseCurve.SineInOut));
                TweenDriver.StartSlideOffset(popup, TweenDriver.Hash("y", 100, "duration", 5, "easecurve", "Linear"));
                float lowest = 100, highest = -100;
                int tops = 0, bottoms = 0;
                for (int frame = 0; frame < 140; ++frame)
                {
                    TweenTestKit.Frames(1);
                    float y = label.transform.localPosition.y;
                    lowest = Mathf.Min(lowest, y);
                    highest = Mathf.Max(highest, y);
                    if (y > 8 - 1e-3f)
                        ++tops;
                    if (frame > 2 && y < 1e-3f)
                        ++bottoms;
                }
                Assert.IsTrue(popup.transform.position.y > 30, "the popup rises");
                Assert.IsTrue(lowest > -1e-3f && highest < 8 + 1e-3f, "the label stays within 8 of its rest: " + lowest + " to " + highest);
                Assert.IsTrue(tops >= 3 && bottoms >= 3, "and reaches both ends in turn (" + tops + " tops, " + bottoms + " bottoms)");
                Assert.AreEqual(2, TweenDriver.CountTweens(), "two tables");
                VortaEngine.Object.Destroy(popup, 0);
                TweenTestKit.Frames(1);
                Assert.AreEqual(0, TweenDriver.CountTweens(), "the label's table leaves with the popup");
            });
        }
        finally
        {
            LabelTestKit.DestroyLabels();
            SpriteTestKit.Destroy(font.gameObject);
        }
    }
}
