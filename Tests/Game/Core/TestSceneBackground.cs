using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The scene background: which picture a change picks, one instance per screen centred on it,
// hung under the main camera far behind; the set-up's random change; and the sweep that crosses
// the table in its duration, fades, and leaves only the new picture.
public static class TestSceneBackground
{
    const int Fps = 100;

    static Camera MainCamera()
    {
        GameObject holder = M.Made(new GameObject("Main Camera"));
        var camera = (Camera)holder.AddComponent("Camera");
        holder.tag = "MainCamera";
        return camera;
    }

    static GameObject[] Pictures(int count)
    {
        var pictures = new GameObject[count];
        for (int i = 0; i < count; ++i)
            pictures[i] = M.Made(new GameObject("Picture" + i));
        return pictures;
    }

    static SceneBackground NewBackground(int pictures)
    {
        var background = (SceneBackground)M.Made(new GameObject("Background holder")).AddComponentOfType(typeof(SceneBackground));
        background.backgrounds = Pictures(pictures);
        background.changeOnEvent = false;
        return background;
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            M.End();
        }
    }

    static string PictureOf(SceneBackground background)
    {
        Transform first = background.current.transform.GetChild(0);
        return first.name.Replace("(Clone)", "");
    }

    public static void AChangePicksItsPictureModuloTheCountOrAtRandom()
    {
        Run(() => {
            M.NewManager("BackgroundChange", 7, true);
            Camera camera = MainCamera();
            var cases = new[] {
                new { count = 3, index = 7, expected = 1 },
                new { count = 3, index = 2, expected = 2 },
                new { count = 3, index = 3, expected = 0 },
                new { count = 1, index = -1, expected = 0 },
                new { count = 1, index = -1, expected = 0 },
                new { count = 1, index = 5, expected = 0 },
            };
            foreach (var c in cases)
            {
                SceneBackground background = NewBackground(c.count);
                background.Change(c.index);
                string what = "Change(" + c.index + ") of " + c.count;
                Assert.AreEqual(c.expected, background.index, what);
                Assert.AreEqual("Picture" + c.expected, PictureOf(background), what + ": built from its picture");
                Assert.IsTrue(background.current.transform.parent == camera.transform, what + ": under the main camera");
                Assert.IsTrue(background.current.transform.position == new Vector3(0, 0, 950), what + ": far behind, " +
                              background.current.transform.position);
                GameObject old = background.current;
                background.Change(c.index);
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(old == null && background.current != null, what + ": a second change replaces the picture");
            }
            var seen = new HashSet<int>();
            SceneBackground random = NewBackground(3);
            for (int i = 0; i < 60; ++i)
            {
                random.Change(-1);
                Assert.IsTrue(random.index >= 0 && random.index < 3, "a random index lies among the pictures");
                seen.Add(random.index);
            }
            Assert.AreEqual(3, seen.Count, "a negative index reaches every picture");
            SceneBackground none = NewBackground(0);
            none.Change(1);
            Assert.IsTrue(none.current == null, "no pictures: nothing happens");
        });
    }

    public static void EachScreenGetsAnInstanceCentredOnIt()
    {
        var cases = new[] {
            new { layout = 7, centres = new[] { 0F } },
            new { layout = 8, centres = new[] { -683F, 683F } },
        };
        foreach (var c in cases)
        {
            Run(() => {
                M.NewManager("BackgroundScreens" + c.layout, c.layout, true);
                SceneBackground background = NewBackground(1);
                GameObject built = M.Made(background.BuildBackground(background.backgrounds[0]));
                Assert.AreEqual(GameDesignData.Background.objectName, built.name, "layout " + c.layout + ": the holder's name");
                Assert.AreEqual(c.centres.Length, built.transform.childCount, "layout " + c.layout + ": one instance a screen");
                for (int i = 0; i < c.centres.Length; ++i)
                    Assert.IsTrue(built.transform.GetChild(i).localPosition == new Vector3(c.centres[i], 0, 0),
                                  "layout " + c.layout + ": screen " + i + " at " + built.transform.GetChild(i).localPosition);
            });
        }
    }

    public static void TheSetupPicksAPictureOnlyWhenAskedAndTheOverlayComesOnce()
    {
        Run(() => {
            M.NewManager("BackgroundSetup", 7, true);
            MainCamera();
            SceneBackground asked = NewBackground(2);
            asked.changeOnEvent = true;
            asked.overlayPrefab = M.Made(new GameObject("Overlay"));
            SceneBackground notAsked = NewBackground(2);
            FishGameManager.SetupDone();
            Assert.IsTrue(asked.current != null && asked.overlay != null, "the set-up changes the asked background and makes its overlay");
            Assert.IsTrue(notAsked.current == null, "the other keeps none");
            GameObject overlay = asked.overlay;
            asked.Change(1);
            Assert.IsTrue(asked.overlay == overlay, "the overlay is made once");
            M.Made(overlay);
            VortaEngine.Object.DestroyImmediateNoFlag(asked.gameObject);
            VortaEngine.Object.DestroyImmediateNoFlag(notAsked.gameObject);
            Assert.IsTrue(FishGameManager.SetupDone == null, "destroyed backgrounds leave the set-up event");
        });
    }

    public static void TheSweepCrossesTheTableInItsDurationAndLeavesTheNewPicture()
    {
        foreach (int layout in new[] { 7, 8 })
        {
            Run(() => {
                FishGameManager manager = M.NewManager("BackgroundSweep" + layout, layout, true);
                Camera camera = MainCamera();
                SceneBackground background = NewBackground(2);
                background.duration = 0.5F;
                var mask = (Behaviour)M.Made(new GameObject("Mask")).AddComponentOfType(typeof(SceneBackground));
                mask.enabled = false;
                background.revealMask = mask;
                GameObject wave = M.Made(new GameObject("Wave"));
                background.wavePrefab = wave.transform;
                background.Change(0);
                GameObject old = background.current;
                background.StartTransition();
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(mask.enabled, "layout " + layout + ": the mask shows during the sweep");
                var waves = new List<Transform>();
                for (int i = 0; i < background.transform.childCount; ++i)
                    waves.Add(background.transform.GetChild(i));
                int screens = manager.FieldCount;
                Assert.AreEqual(screens, waves.Count, "layout " + layout + ": a wave a screen");
                Rect w = manager.FishArea;
                var starts = new[] { new Vector3(w.x + w.width, 0, 590), new Vector3(w.x, 0, 590) };
                float speed = (w.width + (screens == 1 ? 0.84F : 0)) * (screens > 1 ? 0.5F : 1) / background.duration;
                for (int i = 0; i < waves.Count; ++i)
                {
                    Vector3 moved = waves[i].position - starts[i];
                    Assert.IsTrue(Vector3.Distance(moved.normalized, waves[i].worldAxisX) < 0.001F, "layout " + layout + ": wave " + i +
                                  " moves along its own x axis, moved " + moved);
                }
                BehaviourProbe.RunFrames(Fps / 2);
                for (int i = 0; i < waves.Count; ++i)
                {
                    float moved = Vector3.Distance(starts[i], waves[i].position);
                    // The start call takes the first step and the summed frame times may fall short of the
                    // duration by a rounding: two steps either way.
                    Assert.IsTrue(Math.Abs(moved - speed * background.duration) <= 2 * speed / Fps + 0.05F,
                                  "layout " + layout + ": wave " + i + " crossed " + moved + " in the duration");
                }
                Assert.IsTrue(background.current.transform.parent == mask.transform, "the new picture waits under the mask");
                BehaviourProbe.RunFrames(Fps + 5);
                Assert.IsTrue(old == null, "layout " + layout + ": the old picture is gone");
                foreach (Transform t in waves)
                    Assert.IsTrue(t == null, "layout " + layout + ": the waves are gone");
                Assert.IsFalse(mask.enabled, "the mask is off again");
                Assert.IsTrue(background.current.transform.parent == camera.transform, "the new picture hangs under the camera");
                Assert.IsTrue(background.current.transform.position == new Vector3(0, 0, 950), "far behind");
            });
        }
    }
}
