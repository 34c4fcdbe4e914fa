using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The win popups and the freeze countdown in player-loop frames at 100 frames a second: which
// popups a bomb's exclusive popup lets through, per seat; the amounts shown; the rise, rest and
// fade sampled per frame; the shared depth offset's cycle; the label's looping bob through the
// tween driver; the countdown's labels; and both behaviours leaving the manager's events.
public static class TestWinPopups
{
    const float Dt = 0.01F;
    const int ListedKind = 3;

    class Scene
    {
        public FishGameManager manager;
        public Player[] players;
        public BigWinPopup popups;
        public Fish listed;
        public Fish unlisted;
    }

    static void Run(Action<Scene> body)
    {
        try
        {
            // The tween driver is added by its script name, as a level's scripts are.
            TweenTestKit.RegisterScripts();
            var scene = new Scene();
            scene.manager = M.NewManager("WinPopups", 7, false);
            scene.players = M.SetUpWithSeats(scene.manager, 0, 0, 1, 1);
            scene.listed = FishPrefab("Listed", ListedKind);
            scene.unlisted = FishPrefab("Unlisted", ListedKind + 1);
            GameObject holder = M.Made(new GameObject("Popups"));
            holder.SetActive(false);
            scene.popups = (BigWinPopup)holder.AddComponentOfType(typeof(BigWinPopup));
            scene.popups.popupPrefab = PopupPrefab();
            scene.popups.listedFish = new[] { scene.listed };
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            body(scene);
        }
        finally
        {
            BigWinPopup.DepthOffset = 0;
            TweenDriver.tweens.Clear();
            M.End();
        }
    }

    static Fish FishPrefab(string name, int kind)
    {
        GameObject made = M.Made(new GameObject(name));
        made.SetActive(false);
        var fish = (Fish)made.AddComponentOfType(typeof(Fish));
        fish.KindIndex = kind;
        fish.odds = 20;
        fish.deathTime = 0.1F;
        return fish;
    }

    // A sprite on the root and the label on a child, so the label's bob shows against the root.
    static GameObject PopupPrefab()
    {
        GameObject root = M.Made(new GameObject("PopupTemplate"));
        root.AddComponentOfType(typeof(qirnQuadSprite));
        GameObject label = new GameObject("Amount");
        label.transform.parent = root.transform;
        label.AddComponentOfType(typeof(qirnLabelMesh));
        root.transform.position = new Vector3(0, 0, -1000);
        return root;
    }

    static Bullet NewBullet(int multiplier, int levelFactor)
    {
        GameObject holder = M.Made(new GameObject("Bullet"));
        holder.SetActive(false);
        var bullet = (Bullet)holder.AddComponentOfType(typeof(Bullet));
        bullet.multiplier = multiplier;
        bullet.levelFactor = levelFactor;
        return bullet;
    }

    // The popups under a seat, in child order.
    static List<Transform> PopupsAt(Player player)
    {
        var found = new List<Transform>();
        Transform seat = player.transform;
        for (int i = 0; i < seat.childCount; ++i)
        {
            Transform child = seat.GetChild(i);
            if (child.GetComponentInChildren(typeof(qirnLabelMesh)) != null)
                found.Add(child);
        }
        return found;
    }

    static string TextOf(Transform popup)
    {
        return ((qirnLabelMesh)popup.GetComponentInChildren(typeof(qirnLabelMesh))).text;
    }

    // Steps frames and keeps, per seat, the amount of every popup that appears, in order.
    sealed class Recorder
    {
        readonly Scene scene;
        readonly List<Transform> seen = new List<Transform>();
        readonly List<string>[] texts;

        public Recorder(Scene scene)
        {
            this.scene = scene;
            texts = new List<string>[scene.players.Length];
            for (int s = 0; s < texts.Length; ++s)
                texts[s] = new List<string>();
        }

        public void Step(float seconds)
        {
            for (int frame = 0; frame < Mathf.RoundToInt(seconds / Dt); ++frame)
            {
                BehaviourProbe.RunFrames(1);
                for (int s = 0; s < texts.Length; ++s)
                    foreach (Transform popup in PopupsAt(scene.players[s]))
                        if (!seen.Exists(known => ReferenceEquals(known, popup)))
                        {
                            seen.Add(popup);
                            texts[s].Add(TextOf(popup));
                        }
            }
        }

        // "seat 0's amounts|seat 1's amounts".
        public string Shown()
        {
            return string.Join(",", texts[0].ToArray()) + "|" + string.Join(",", texts[1].ToArray());
        }
    }

    // Events as "bomb:seat:total", "group:seat:total", "listed:seat", "unlisted:seat" or
    // "wait:seconds", raised in order between frames.
    static void Raise(Scene scene, Recorder recorder, string events, Bullet bullet)
    {
        foreach (string e in events.Split(' '))
        {
            string[] p = e.Split(':');
            if (p[0] == "wait")
            {
                recorder.Step(float.Parse(p[1], System.Globalization.CultureInfo.InvariantCulture));
                continue;
            }
            Player player = scene.players[int.Parse(p[1])];
            if (p[0] == "bomb")
                FishGameManager.BombWin(player, int.Parse(p[2]));
            else if (p[0] == "group")
                FishGameManager.GroupWin(player, int.Parse(p[2]));
            else
                FishGameManager.FishDied(player, bullet, p[0] == "listed" ? scene.listed : scene.unlisted);
        }
    }

    static string ShownAfter(Scene scene, string events, Bullet bullet, float seconds)
    {
        var recorder = new Recorder(scene);
        Raise(scene, recorder, events, bullet);
        recorder.Step(seconds);
        return recorder.Shown();
    }

    public static void ABombPopupBlocksOrdinaryPopupsAtItsSeatOnly()
    {
        // events, then the amounts each seat showed (seat 0 | seat 1); a listed kill shows 20.
        string[][] cases =
        {
            new[] { "bomb:0:500 listed:0", "500|" },
            new[] { "bomb:0:500 listed:1", "500|20" },
            new[] { "bomb:0:500 wait:1 listed:0 group:0:70", "500|" },
            new[] { "listed:0 bomb:0:500", "20,500|" },
            new[] { "group:0:70 listed:0", "20,70|" },
            new[] { "bomb:0:500 wait:5.5 listed:0", "500,20|" },
            new[] { "unlisted:0 unlisted:1", "|" },
        };
        foreach (string[] c in cases)
            Run(scene => {
                Assert.AreEqual(c[1], ShownAfter(scene, c[0], NewBullet(1, 1), 6), c[0]);
                Assert.IsFalse(scene.popups.exclusive[0], c[0] + ": the exclusive flag is cleared when its popup goes");
            });
    }

    public static void TheAmountIsTheMultiplierTimesTheOddsTimesTheSecondFactorInPlainDecimal()
    {
        // multiplier, second factor, odds, shown text
        object[][] cases =
        {
            new object[] { 2, 1, 50, "100" },
            new object[] { 3, 2, 7, "42" },
            new object[] { 1, 1, 1234567, "1234567" },
            new object[] { -5, 1, 1, "-5" },
        };
        foreach (object[] c in cases)
            Run(scene => {
                scene.listed.odds = (int)c[2];
                Assert.AreEqual("|" + c[3], ShownAfter(scene, "listed:1", NewBullet((int)c[0], (int)c[1]), 1),
                                "shown for " + c[0] + "x" + c[1] + "x" + c[2]);
            });
    }

    public static void APopupRisesRestsAndFadesFrameByFrame()
    {
        Run(scene => {
            Player seat = scene.players[1];
            seat.transform.position = new Vector3(40, -300, 7);
            FishGameManager.GroupWin(seat, 70);
            int frames = 0;
            while (PopupsAt(seat).Count == 0 && frames < 200)
            {
                BehaviourProbe.RunFrames(1);
                ++frames;
            }
            Assert.IsTrue(frames >= 150 && frames <= 152, "a group popup appears after its 1.5 s, at frame " + frames);
            Transform popup = PopupsAt(seat)[0];
            var sprite = (qirnBaseSprite)popup.GetComponent(typeof(qirnBaseSprite));
            var label = (qirnLabelMesh)popup.GetComponentInChildren(typeof(qirnLabelMesh));
            Assert.AreEqual(-0.5F, BigWinPopup.DepthOffset, "the first popup lowers the depth offset by 0.5");
            // Rise: linear from -192 to 130 over 0.2 s, at depth 400 + offset, in the seat's frame.
            for (int k = 0; k < 19; ++k)
            {
                float expected = -192 + 322 * (k * Dt / 0.2F);
                Assert.IsTrue(Mathf.Abs(popup.localPosition.y - expected) < 0.01F,
                              "rise frame " + k + ": y " + popup.localPosition.y + ", expected " + expected);
                Assert.AreEqual(0F, popup.localPosition.x, "rise frame " + k + ": x");
                Assert.IsTrue(Mathf.Abs(popup.position.z - 399.5F) < 1e-4F, "rise frame " + k + ": world depth " + popup.position.z);
                BehaviourProbe.RunFrames(1);
            }
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual(130F, popup.localPosition.y, "at the top");
            Assert.IsTrue(Mathf.Abs(popup.position.z - 399.5F) < 1e-4F, "at the top, depth 400 + offset");
            Assert.AreEqual(1F, sprite.color.a, "opaque while it rests");
            BehaviourProbe.RunFrames(290);
            Assert.AreEqual(1F, sprite.color.a, "still resting just before 3 s");
            int fadeFrames = 0;
            while (sprite.color.a == 1F && fadeFrames < 20)
            {
                BehaviourProbe.RunFrames(1);
                ++fadeFrames;
            }
            Assert.IsTrue(fadeFrames >= 10 && fadeFrames <= 12, "the fade begins 3 s after the top, " + fadeFrames + " frames late");
            // Fade: alpha 1 - e / 0.2 on the sprite and the label alike (the first fade frame is
            // still opaque), then the popup goes.
            for (int k = 1; k < 19; ++k)
            {
                float expected = 1 - k * Dt / 0.2F;
                Assert.IsTrue(Mathf.Abs(sprite.color.a - expected) < 1e-3F, "fade frame " + k + ": sprite alpha " + sprite.color.a);
                Assert.AreEqual(sprite.color.a, label.color.a, "fade frame " + k + ": label alpha");
                BehaviourProbe.RunFrames(1);
            }
            BehaviourProbe.RunFrames(3);
            Assert.IsTrue(popup == null, "the popup is destroyed after its fade");
            Assert.AreEqual(0, PopupsAt(seat).Count, "nothing is left at the seat");
        });
    }

    public static void ElevenPopupsTakeDepthOffsetsFromMinusHalfToMinusFiveThenZero()
    {
        Run(scene => {
            Player seat = scene.players[0];
            var offsets = new List<string>();
            for (int i = 0; i < 11; ++i)
            {
                scene.popups.StartCoroutineFromEnumerator(scene.popups.Show(i, seat, 0, false));
                BehaviourProbe.RunFrames(1);
                List<Transform> shown = PopupsAt(seat);
                Transform newest = shown[shown.Count - 1];
                Assert.AreEqual(i.ToString(), TextOf(newest), "the newest popup");
                offsets.Add((newest.position.z - 400).ToString("0.0"));
            }
            Assert.AreEqual("-0.5,-1.0,-1.5,-2.0,-2.5,-3.0,-3.5,-4.0,-4.5,-5.0,0.0", string.Join(",", offsets.ToArray()),
                            "depth offsets of eleven popups");
            // Earlier popups follow the shared offset: a frame later all rising ones sit at one depth.
            BehaviourProbe.RunFrames(1);
            foreach (Transform popup in PopupsAt(seat))
                Assert.IsTrue(Mathf.Abs(popup.position.z - 400) < 1e-4F, "a rising popup reads the offset of the frame");
        });
    }

    public static void TheLabelBobsEightUnitsOnABouncingSineTween()
    {
        Run(scene => {
            Player seat = scene.players[0];
            scene.popups.StartCoroutineFromEnumerator(scene.popups.Show(9, seat, 0, false));
            BehaviourProbe.RunFrames(1);
            Transform popup = PopupsAt(seat)[0];
            Transform label = ((qirnLabelMesh)popup.GetComponentInChildren(typeof(qirnLabelMesh))).transform;
            Hashtable table = null;
            foreach (Hashtable t in TweenDriver.tweens)
                if (ReferenceEquals(t["host"], label.gameObject))
                    table = t;
            Assert.IsNotNull(table, "a tween runs on the label's object");
            Assert.AreEqual("slide", table["kind"], "tween kind");
            Assert.AreEqual("offset", table["mode"], "tween mode");
            Assert.AreEqual(8F, table["y"], "bob height");
            Assert.AreEqual(0.27F, table["duration"], "bob time");
            Assert.AreEqual(TweenDriver.RepeatMode.Bounce, table["repeatmode"], "loops back and forth");
            Assert.AreEqual(TweenDriver.EaseCurve.SineInOut, table["easecurve"], "eased in and out");
            // Sampled per frame over two bounces: within 0..8 of the popup, up at 0.27 s, down at 0.54 s.
            float highest = float.MinValue, lowestAfterTop = float.MaxValue;
            for (int frame = 0; frame < 70; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                float y = label.localPosition.y;
                Assert.IsTrue(y > -1e-3F && y < 8 + 1e-3F, "frame " + frame + ": label at " + y);
                if (frame < 35)
                    highest = Mathf.Max(highest, y);
                else
                    lowestAfterTop = Mathf.Min(lowestAfterTop, y);
            }
            Assert.IsTrue(highest > 7.9F, "the bob reaches 8: " + highest);
            Assert.IsTrue(lowestAfterTop < 0.1F, "and comes back: " + lowestAfterTop);
        });
    }

    public static void AMissingPrefabOrSeatShowsNothingAndClearsTheFlag()
    {
        Run(scene => {
            scene.popups.popupPrefab = null;
            List<string> logged = LogCapture.During(() => ShownAfter(scene, "bomb:0:500", null, 2));
            Assert.Contains("no popup prefab", string.Join("\n", logged.ToArray()), "the missing prefab is told");
            Assert.IsFalse(scene.popups.exclusive[0], "the bomb's flag does not stay set");
            scene.popups.popupPrefab = PopupPrefab();
            FishGameManager.BombWin(scene.players[0], 500);
            BehaviourProbe.RunFrames(100);
            VortaEngine.Object.DestroyImmediateNoFlag(scene.players[0].gameObject);
            BehaviourProbe.RunFrames(100);
            Assert.IsFalse(scene.popups.exclusive[0], "a seat gone during the delay clears its flag");
        });
    }

    public static void TheCountdownShowsTenToOneASecondEachAtEverySeatThenGoes()
    {
        Run(scene => {
            var countdown = (FreezeCountdown)M.Made(new GameObject("Countdown")).AddComponentOfType(typeof(FreezeCountdown));
            GameObject template = M.Made(new GameObject("CountdownLabel"));
            countdown.labelPrefab = (qirnLabelMesh)template.AddComponentOfType(typeof(qirnLabelMesh));
            BehaviourProbe.RunFrames(1);
            FishGameManager.FreezeBegan();
            var labels = new List<qirnLabelMesh>(countdown.labels);
            Assert.AreEqual(2, labels.Count, "one label per seated player");
            for (int s = 0; s < 2; ++s)
            {
                Assert.IsTrue(labels[s].transform.parent == scene.players[s].transform, "label " + s + " sits at its seat");
                Assert.AreEqual(new Vector3(0.56F, 0.03F, -0.03F), labels[s].transform.localPosition, "label " + s + " offset");
            }
            // Sampled per frame: the text of each frame, collapsed into its runs.
            var runs = new List<string>();
            int frames = 0;
            while (labels[0] != null && frames < 1200)
            {
                Assert.AreEqual(labels[0].text, labels[1].text, "both seats show one count");
                if (runs.Count == 0 || !runs[runs.Count - 1].StartsWith(labels[0].text + ":"))
                    runs.Add(labels[0].text + ":");
                runs[runs.Count - 1] += "x";
                BehaviourProbe.RunFrames(1);
                ++frames;
            }
            var counts = new List<string>();
            foreach (string r in runs)
            {
                string[] p = r.Split(':');
                Assert.IsTrue(p[1].Length >= 99 && p[1].Length <= 101, p[0] + " shows for 1 s, not " + p[1].Length + " frames");
                counts.Add(p[0]);
            }
            Assert.AreEqual("10,9,8,7,6,5,4,3,2,1", string.Join(",", counts.ToArray()), "the counts shown");
            Assert.IsTrue(labels[1] == null, "every label goes after 10 s");
            Assert.AreEqual(0, countdown.labels.Count, "the list is empty");
        });
    }

    public static void ASecondFreezeJoinsTheRunningCountdownAndTheFirstToEndRemovesAll()
    {
        Run(scene => {
            var countdown = (FreezeCountdown)M.Made(new GameObject("Countdown")).AddComponentOfType(typeof(FreezeCountdown));
            countdown.labelPrefab = (qirnLabelMesh)M.Made(new GameObject("CountdownLabel")).AddComponentOfType(typeof(qirnLabelMesh));
            BehaviourProbe.RunFrames(1);
            FishGameManager.FreezeBegan();
            BehaviourProbe.RunFrames(450);
            FishGameManager.FreezeBegan();
            Assert.AreEqual(4, countdown.labels.Count, "the new labels join the list");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual("10", countdown.labels[0].text, "the second countdown writes the first labels too");
            BehaviourProbe.RunFrames(560);
            Assert.AreEqual(0, countdown.labels.Count, "the first countdown's end removes every label");
            BehaviourProbe.RunFrames(500);
            Assert.AreEqual(0, countdown.labels.Count, "and the second ends without them");
        });
    }

    static int Handlers(Delegate handlers)
    {
        return handlers == null ? 0 : handlers.GetInvocationList().Length;
    }

    public static void DestroyedPopupsAndCountdownsLeaveTheManagersEvents()
    {
        Run(scene => {
            var countdown = (FreezeCountdown)M.Made(new GameObject("Countdown")).AddComponentOfType(typeof(FreezeCountdown));
            BehaviourProbe.RunFrames(1);
            int died = Handlers(FishGameManager.FishDied), bomb = Handlers(FishGameManager.BombWin);
            int group = Handlers(FishGameManager.GroupWin), freeze = Handlers(FishGameManager.FreezeBegan);
            VortaEngine.Object.DestroyImmediateNoFlag(scene.popups.gameObject);
            VortaEngine.Object.DestroyImmediateNoFlag(countdown.gameObject);
            Assert.AreEqual(died - 1, Handlers(FishGameManager.FishDied), "fish-died handlers");
            Assert.AreEqual(bomb - 1, Handlers(FishGameManager.BombWin), "bomb-win handlers");
            Assert.AreEqual(group - 1, Handlers(FishGameManager.GroupWin), "group-win handlers");
            Assert.AreEqual(freeze - 1, Handlers(FishGameManager.FreezeBegan), "freeze handlers");
        });
    }
}
