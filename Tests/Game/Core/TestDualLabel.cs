using System;
using VortaEngine;
using VortaEngineTests;

// The paired label: one text on both labels, the face's alpha on the face's two colours and the
// twin's colour with every rgb kept, one commit rebuilding both meshes, and a missing twin.
public static class TestDualLabel
{
    static DualLabel NewPair(qirnBitmapFont font, bool withTwin)
    {
        GameObject holder = new GameObject("Pair");
        var pair = (DualLabel)holder.AddComponentOfType(typeof(DualLabel));
        pair.label = LabelTestKit.Label(font, "", 8);
        pair.label.color = new Color(1, 0.5F, 0.25F, 1);
        pair.label.color2 = new Color(0.2F, 0.4F, 0.6F, 1);
        if (withTwin)
        {
            pair.twinLabel = LabelTestKit.Label(font, "", 8);
            pair.twinLabel.color = new Color(0, 0, 0, 1);
            pair.twinLabel.color2 = new Color(0.3F, 0.3F, 0.3F, 0.9F);
        }
        return pair;
    }

    static void AreColour(Color expected, Color actual, string what)
    {
        Assert.IsTrue(Math.Abs(expected.r - actual.r) < 1e-6 && Math.Abs(expected.g - actual.g) < 1e-6 &&
                      Math.Abs(expected.b - actual.b) < 1e-6 && Math.Abs(expected.a - actual.a) < 1e-6,
                      what + ": expected " + expected + ", got " + actual);
    }

    public static void BothLabelsTakeTheTextAndTheFacesAlphaAndCommitTogether()
    {
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("PairFont");
        DualLabel pair = NewPair(font, true);
        try
        {
            pair.Text = "1250";
            Assert.AreEqual("1250", pair.label.text + "", "the face's text");
            Assert.AreEqual("1250", pair.twinLabel.text + "", "the twin's text");
            Assert.AreEqual("1250", pair.Text, "read from the face");

            pair.Alpha = 0.4F;
            AreColour(new Color(1, 0.5F, 0.25F, 0.4F), pair.label.color, "the face's colour");
            AreColour(new Color(0.2F, 0.4F, 0.6F, 0.4F), pair.label.color2, "the face's second colour");
            AreColour(new Color(0, 0, 0, 0.4F), pair.twinLabel.color, "the twin's colour");
            AreColour(new Color(0.3F, 0.3F, 0.3F, 0.9F), pair.twinLabel.color2, "the twin's second colour is its own");
            Assert.AreEqual(0.4F, pair.Alpha, "read from the face");

            pair.Commit();
            foreach (qirnLabelMesh shown in new[] { pair.label, pair.twinLabel })
            {
                Assert.IsTrue(shown.mesh.vertices.Length >= 16, "four glyphs built");
                Color32 c = shown.mesh.colors32[0];
                Assert.IsTrue(Math.Abs(c.a - 102) <= 1, "the mesh shows the alpha, got " + c.a);
            }
        }
        finally
        {
            LabelTestKit.DestroyLabels();
            SpriteTestKit.Destroy(pair.gameObject, font.gameObject);
        }
    }

    public static void AMissingLabelIsSkipped()
    {
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("PairFont");
        DualLabel pair = NewPair(font, false);
        GameObject bare = new GameObject("Bare");
        var empty = (DualLabel)bare.AddComponentOfType(typeof(DualLabel));
        try
        {
            pair.Text = "7";
            pair.Alpha = 0.5F;
            pair.Commit();
            Assert.AreEqual("7", pair.label.text + "", "the face alone shows the text");
            Assert.AreEqual(0.5F, pair.label.color.a, "and the alpha");
            empty.Text = "9";
            empty.Alpha = 0.1F;
            empty.Commit();
            Assert.AreEqual("", empty.Text, "no label: no text");
            Assert.AreEqual(1.0F, empty.Alpha, "no label: opaque");
        }
        finally
        {
            LabelTestKit.DestroyLabels();
            SpriteTestKit.Destroy(pair.gameObject, bare, font.gameObject);
        }
    }
}
