using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The key-hold labels on the driven clock: key 14 held 3 s shows the current folder's name once
// per play field from the world's left edge, half the world's width apart, at the notice depth;
// released earlier it shows nothing; released later it takes them away; other keys do nothing.
// The name is the path's last part at the platform's separator.
public static class TestKeyHoldLabels
{
    const int Fps = 60;

    static KeyHoldLabels NewLabels(string caseName, int layout, out FishGameManager manager)
    {
        manager = M.NewManager(caseName, layout, false);
        Time.captureFramerate = Fps;
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("KeyFont");
        M.Made(font.gameObject);
        GameObject prefab = M.Made(new GameObject("KeyLabel"));
        prefab.SetActive(false);
        var label = (qirnLabelMesh)prefab.AddComponentOfType(typeof(qirnLabelMesh));
        label.font = font;
        label.maxCharacters = 64;
        var labels = (KeyHoldLabels)M.Made(new GameObject("KeyLabels")).AddComponentOfType(typeof(KeyHoldLabels));
        labels.labelPrefab = label;
        BehaviourProbe.RunFrames(1);
        return labels;
    }

    static int Shown(KeyHoldLabels labels)
    {
        int n = 0;
        foreach (qirnLabelMesh label in labels.labels)
            if (label != null)
                ++n;
        return n;
    }

    public static void KeyFourteenHeldThreeSecondsShowsTheFolderOnEveryField()
    {
        foreach (int layout in new[] { 7, 9 })
        {
            M.Run(() => {
                FishGameManager manager;
                KeyHoldLabels labels = NewLabels("KeyHold" + layout, layout, out manager);
                string what = manager.FieldCount + " field(s)";
                Assert.AreEqual(manager.FieldCount, labels.labels.Length, what + ": a slot per field");
                Assert.AreEqual(Path.GetFileName(Directory.GetCurrentDirectory()), labels.text, what + ": the folder's name");

                FishGameManager.SeatKey(0, 14, true);
                BehaviourProbe.RunFrames(3 * Fps - 2);
                Assert.AreEqual(0, Shown(labels), what + ": nothing before 3 s");
                FishGameManager.SeatKey(1, 13, false);
                BehaviourProbe.RunFrames(3);
                Assert.AreEqual(manager.FieldCount, Shown(labels), what + ": one label per field after 3 s");
                Rect world = manager.FishArea;
                for (int i = 0; i < labels.labels.Length; ++i)
                {
                    qirnLabelMesh label = labels.labels[i];
                    Assert.AreEqual(labels.text, label.text + "", what + ": label " + i + "'s text");
                    Assert.IsTrue(label.transform.parent == labels.transform, what + ": under the behaviour");
                    SpriteTestKit.AreNear(new Vector3(world.x + 0.01F + world.width * 0.5F * i, world.y, FishGameManager.NoticeDepth),
                                          label.transform.position, 1e-2F, what + ": label " + i + "'s place");
                }
                qirnLabelMesh first = labels.labels[0];
                FishGameManager.SeatKey(0, 14, false);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(0, Shown(labels), what + ": the slots emptied");
                Assert.IsTrue(first == null, what + ": the labels destroyed");
            });
        }
    }

    public static void KeyFourteenReleasedBeforeThreeSecondsShowsNothing()
    {
        M.Run(() => {
            FishGameManager manager;
            KeyHoldLabels labels = NewLabels("KeyHoldShort", 9, out manager);
            FishGameManager.SeatKey(2, 14, true);
            BehaviourProbe.RunFrames(2 * Fps);
            FishGameManager.SeatKey(2, 14, false);
            BehaviourProbe.RunFrames(3 * Fps);
            Assert.AreEqual(0, Shown(labels), "no label");
            Assert.AreEqual(0, labels.transform.childCount, "nothing made");
        });
    }

    public static void TheNameIsThePathsLastPartAtThePlatformsSeparator()
    {
        char s = Path.DirectorySeparatorChar;
        var cases = new[] {
            new { path = s + "srv" + s + "cabinet" + s + "hall7", name = "hall7" },
            new { path = s + "srv" + s + "hall7" + s, name = "hall7" },
            new { path = "hall7", name = "hall7" },
            new { path = "", name = "" },
            // Backslashes split only where they are the platform's separator.
            new { path = "C:\\games\\hall7", name = s == '\\' ? "hall7" : "C:\\games\\hall7" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.name, KeyHoldLabels.LastPart(c.path), "'" + c.path + "'");
    }
}
