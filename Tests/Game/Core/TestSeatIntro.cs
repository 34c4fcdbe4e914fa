using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The field intro on the driven clock: its parts stand at the centres of the fields, show their
// rows, then the panel's labels, and end the intro once; the space key ends it at once and only
// once; the warm-up makes each of the generator's kinds once, so every body pool holds a body
// before play, and leaves the live-fish count as it found it.
public static class TestSeatIntro
{
    const int Fps = 60;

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

    static FishGameManager Manager(string caseName, int layout)
    {
        FishGameManager manager = M.NewManager(caseName, layout, false);
        Time.captureFramerate = Fps;
        return manager;
    }

    static GameObject Child(GameObject parent, string name)
    {
        var made = new GameObject(name);
        made.transform.parent = parent.transform;
        return made;
    }

    // An inactive part prefab: a framed background, a row of one picture and the label holder.
    static GameObject PartPrefab(int rows)
    {
        GameObject prefab = M.Made(new GameObject("Part"));
        prefab.SetActive(false);
        var part = (SeatIntroPart)prefab.AddComponentOfType(typeof(SeatIntroPart));
        part.frame = Child(prefab, "Frame");
        part.background = Child(prefab, "Background");
        part.rowPrefab = Child(prefab, "Row");
        part.rowPrefab.transform.localPosition = new Vector3(-100, 50, 0);
        part.holder = Child(prefab, "Labels");
        part.versionLabel = (qirnLabelMesh)Child(part.holder, "Version").AddComponentOfType(typeof(qirnLabelMesh));
        part.firstSettingLabel = (qirnLabelMesh)Child(part.holder, "First").AddComponentOfType(typeof(qirnLabelMesh));
        part.secondSettingLabel = (qirnLabelMesh)Child(part.holder, "Second").AddComponentOfType(typeof(qirnLabelMesh));
        part.dateLabel = (qirnLabelMesh)Child(part.holder, "Date").AddComponentOfType(typeof(qirnLabelMesh));
        part.rowCount = rows;
        part.rowInterval = 0.5F;
        part.rowSpacing = 40;
        return prefab;
    }

    static SeatIntro NewIntro(GameObject partPrefab, Action done)
    {
        var intro = (SeatIntro)M.Made(new GameObject("Intro")).AddComponentOfType(typeof(SeatIntro));
        intro.partPrefab = partPrefab;
        intro.done = done;
        return intro;
    }

    static List<SeatIntroPart> Parts(SeatIntro intro)
    {
        var parts = new List<SeatIntroPart>();
        foreach (Component c in intro.transform.GetComponentsInChildren(typeof(SeatIntroPart), true))
            parts.Add((SeatIntroPart)c);
        return parts;
    }

    public static void PartsStandAtTheFieldCentresShowTheirRowsAndLabelsAndEndTheIntroOnce()
    {
        var cases = new[] { new { layout = 7, centres = new[] { 0.0F } }, new { layout = 8, centres = new[] { -683.0F, 683.0F } } };
        foreach (var c in cases)
        {
            Run(() => {
                FishGameManager manager = Manager("Intro" + c.layout, c.layout);
                manager.GetDataStore().ExtraSetting1.SetNow(7);
                manager.GetDataStore().ExtraSetting2.SetNow(9);
                int ended = 0;
                var shownRows = new List<string>();
                SeatIntro intro = NewIntro(PartPrefab(3), () => ++ended);
                BehaviourProbe.RunFrames(1);
                string what = "layout " + c.layout;
                List<SeatIntroPart> parts = Parts(intro);
                Assert.AreEqual(c.centres.Length, parts.Count, what + ": a part a field");
                for (int i = 0; i < parts.Count; ++i)
                {
                    Assert.AreEqual(i, parts[i].fieldIndex, what + ": the field index");
                    Assert.AreEqual(c.centres[i], parts[i].transform.localPosition.x, what + ": at the centre of field " + i);
                    Assert.IsFalse(parts[i].holder.activeSelf, what + ": the labels wait");
                    parts[i].rowsShown = (field, after) => shownRows.Add(field + " " + after);
                }
                // 0.5 s, then a row every 0.5 s: all three stand at 1.6 s, a spacing apart.
                BehaviourProbe.RunFrames((int)(1.6F * Fps));
                var rowsAt = new List<float>();
                foreach (Transform t in parts[0].transform.GetComponentsInChildren(typeof(Transform), true))
                    if (t.name.StartsWith("Row(Clone)"))
                        rowsAt.Add(t.localPosition.x);
                rowsAt.Sort();
                Assert.AreEqual("-100,-60,-20", string.Join(",", rowsAt.ConvertAll(x => x.ToString()).ToArray()), what + ": the rows from the first row's place");
                BehaviourProbe.RunFrames(Fps);
                Assert.AreEqual(c.centres.Length, shownRows.Count, what + ": each part told its rows once");
                Assert.AreEqual("0 5", shownRows[0], what + ": with its field and the seconds to the labels");
                Assert.IsTrue(parts[0].frame == null && parts[0].background == null, what + ": the frame and background are gone");
                BehaviourProbe.RunFrames(5 * Fps);
                Assert.IsTrue(parts[0].holder.activeSelf, what + ": the labels show");
                Assert.AreEqual("Version 211.200", parts[0].versionLabel.text, what + ": the version");
                Assert.AreEqual("Setting A: 7", parts[0].firstSettingLabel.text, what + ": the first setting");
                Assert.AreEqual("Setting B: 9", parts[0].secondSettingLabel.text, what + ": the second setting");
                Assert.AreEqual(0, ended, what + ": not over yet");
                BehaviourProbe.RunFrames(5 * Fps);
                Assert.AreEqual(1, ended, what + ": every part ended, the intro once");
                Assert.IsTrue(intro == null, what + ": the intro is gone");
            });
        }
    }

    public static void SpaceEndsTheIntroOnceAndItsPartsWithIt()
    {
        Run(() => {
            Manager("IntroSpace", 8);
            int ended = 0;
            SeatIntro intro = NewIntro(PartPrefab(2), () => ++ended);
            BehaviourProbe.RunFrames(Fps);
            List<SeatIntroPart> parts = Parts(intro);
            InputProbe.Install();
            try
            {
                InputProbe.SetKey((int)KeyCode.Space, true);
                BehaviourProbe.RunFrames(1);
                InputProbe.SetKey((int)KeyCode.Space, false);
                BehaviourProbe.RunFrames(1);
                InputProbe.SetKey((int)KeyCode.Space, true);
                BehaviourProbe.RunFrames(1);
            }
            finally
            {
                InputProbe.Uninstall();
            }
            Assert.AreEqual(1, ended, "ended once");
            Assert.IsTrue(intro == null, "the intro is gone");
            Assert.IsTrue(parts.TrueForAll(p => p == null), "and its parts with it");
            BehaviourProbe.RunFrames(12 * Fps);
            Assert.AreEqual(1, ended, "no part ends it again");
        });
    }

    public static void TheWarmUpMakesEachKindOnceAndLeavesItsBodyInThePool()
    {
        Run(() => {
            FishGameManager manager = Manager("IntroWarmUp", 7);
            var kinds = new List<Fish>();
            var bodies = new List<GameObject>();
            for (int k = 0; k < 3; ++k)
            {
                Fish kind = TestFishGenerator.Template("Kind" + k, k);
                GameObject body = M.Made(new GameObject("Body" + k));
                body.SetActive(false);
                kind.bodyPrefab = body;
                kinds.Add(kind);
                bodies.Add(body);
            }
            TestFishGenerator.Generator(manager, kinds.ToArray());
            SeatIntro intro = NewIntro(null, null);
            intro.duration = 3;
            var spawned = new List<string>();
            var shownBodies = new Dictionary<string, GameObject>();
            FishGameManager.FishHandler seen = fish => {
                spawned.Add(fish.name);
                shownBodies[fish.name] = fish.transform.childCount > 0 ? fish.transform.GetChild(0).gameObject : null;
            };
            FishGameManager.FishSpawned += seen;
            try
            {
                int before = manager.FishCount;
                List<string> log = LogCapture.During(() => BehaviourProbe.RunFrames(1));
                Assert.IsTrue(log.Exists(l => l.StartsWith("Error") && l.Contains("part prefab")), "an intro without parts says so");
                intro.StartCoroutineFromEnumerator(intro.WarmUp());
                // One kind a second: the third is made at 2 s.
                BehaviourProbe.RunFrames(Fps + 30);
                Assert.AreEqual(2, spawned.Count, "spread over the duration");
                BehaviourProbe.RunFrames(2 * Fps);
                Assert.AreEqual("Kind0(Clone),Kind1(Clone),Kind2(Clone)", string.Join(",", spawned.ToArray()), "each kind once, in list order");
                Assert.AreEqual(before, manager.FishCount, "the live-fish count is back where it was");
                for (int k = 0; k < 3; ++k)
                {
                    GameObject shown = shownBodies[kinds[k].name + "(Clone)"];
                    Assert.IsNotNull(shown, "kind " + k + " showed a body");
                    Assert.IsTrue(Pool_GameObj.Spawn(bodies[k]) == shown, "kind " + k + ": its pool holds that body");
                }
            }
            finally
            {
                FishGameManager.FishSpawned -= seen;
            }
        });
    }

    public static void TheDateLabelNamesTheDayOrShowsTheTime()
    {
        var cases = new[] {
            new { at = new DateTime(1970, 1, 1, 0, 0, 0), timeOnly = false, expected = "1970-01-01 00:00 Thu" },
            new { at = new DateTime(2026, 12, 30, 15, 4, 59), timeOnly = false, expected = "2026-12-30 15:04 Wed" },
            new { at = new DateTime(2027, 1, 3, 9, 30, 0), timeOnly = false, expected = "2027-01-03 09:30 Sun" },
            new { at = new DateTime(2026, 12, 30, 15, 4, 59), timeOnly = true, expected = "15:04:59" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.expected, SeatIntroPart.DateText(c.at, c.timeOnly), c.at + (c.timeOnly ? ", the time" : ", the date"));
    }
}
