using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// A cabinet driver that records every lamp it is told to set, as "seat:lamp:on|off@time".
public class LampRecorder : MonoBehaviour, CabinetIO
{
    public readonly List<string> lamps = new List<string>();

    public BoardReportHandlerType BoardReportHandler { get; set; }
    public CabinetKeyHandler KeyHandler { get; set; }
    public CoinInHandlerType CoinInHandler { get; set; }
    public CountNoticeHandler PayoutADoneHandler { get; set; }
    public CountNoticeHandler PayoutBDoneHandler { get; set; }
    public SwitchNoticeHandler SwitchAHandler { get; set; }
    public SwitchNoticeHandler SwitchBHandler { get; set; }
    public NoticeHandlerType NoticeHandler { get; set; }
    public SwitchNoticeHandler StateAHandler { get; set; }
    public SwitchNoticeHandler StateBHandler { get; set; }
    public RawMessageHandlerType RawMessageHandler { get; set; }

    public virtual void StartPayoutA(int count, int player) { }
    public virtual void StartPayoutB(int count, int player) { }
    public void SetOutput(int seat, int lamp, bool on)
    {
        lamps.Add(seat + ":" + lamp + ":" + (on ? "on" : "off") + "@" + Time.time.ToString("0.00"));
    }
    public void Refresh() { }
    public void WriteBoardValue(bool flag, int address, byte count, byte[] value) { }
    public bool ReadBoardValue(int address, byte count, out byte[] value)
    {
        value = null;
        return false;
    }
    public int Begin() { return 0; }
    public bool IsOpen() { return true; }
    public void Stop() { }

    public string Take()
    {
        string all = string.Join(" ", lamps.ToArray());
        lamps.Clear();
        return all;
    }
}

// The kill effects in player-loop frames at 100 frames a second: the kinds' effects and the
// overlay (one per entry naming the kind, each a copy of the clip, gone at 1.1 s, the clip asset
// kept for later overlays), the locked kill's effect at its seat, the seat lamps' sweep and blinks
// through a recording driver, and every behaviour leaving the manager's events.
public static class TestKillEffects
{
    const float Dt = 0.01F;

    class Scene
    {
        public FishGameManager manager;
        public Player[] players;
        public AnimationClip clip;
        public AnimationCurve curve;
        public KindDeathEffects effects;
        public GameObject[] effectPrefabs;
    }

    static Fish FishPrefab(string name, int kind)
    {
        GameObject made = M.Made(new GameObject(name));
        made.SetActive(false);
        var fish = (Fish)made.AddComponentOfType(typeof(Fish));
        fish.KindIndex = kind;
        return fish;
    }

    // Entries: A lists kinds 1 and 2, B kinds 2 and 3, C kind 4.
    static void Run(string clipName, Action<Scene> body)
    {
        try
        {
            var scene = new Scene();
            scene.manager = M.NewManager("KillEffects", 7, false);
            scene.players = M.SetUpWithSeats(scene.manager, 0, 0, 1, 1);
            GameObject overlay = M.Made(new GameObject("OverlayTemplate"));
            overlay.AddComponentOfType(typeof(Animation));
            scene.manager.flashPrefab = overlay;
            scene.clip = new AnimationClip();
            scene.clip.name = clipName;
            scene.curve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1));
            scene.clip.SetCurve("", typeof(Transform), "localPosition.x", scene.curve);
            scene.effectPrefabs = new GameObject[3];
            string[] names = { "EffectA", "EffectB", "EffectC" };
            for (int i = 0; i < 3; ++i)
            {
                // Active, so that their copies are found; they stand away from the play.
                scene.effectPrefabs[i] = M.Made(new GameObject(names[i]));
                scene.effectPrefabs[i].transform.position = new Vector3(0, 0, -1000);
            }
            GameObject holder = M.Made(new GameObject("KindEffects"));
            holder.SetActive(false);
            scene.effects = (KindDeathEffects)holder.AddComponentOfType(typeof(KindDeathEffects));
            scene.effects.overlayClip = scene.clip;
            scene.effects.entries = new[] {
                new KindDeathEffects.EffectEntry { fishPrefabs = new[] { FishPrefab("K1", 1), FishPrefab("K2", 2) }, effectPrefab = scene.effectPrefabs[0] },
                new KindDeathEffects.EffectEntry { fishPrefabs = new[] { FishPrefab("K2b", 2), FishPrefab("K3", 3) }, effectPrefab = scene.effectPrefabs[1] },
                new KindDeathEffects.EffectEntry { fishPrefabs = new[] { FishPrefab("K4", 4) }, effectPrefab = scene.effectPrefabs[2] },
            };
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            body(scene);
        }
        finally
        {
            foreach (Animation animation in VortaEngine.Object.FindObjectsOfTypeGeneric<Animation>())
                if (animation.transform.parent != null && animation.transform.parent.name == GameDesignData.KillEffects.overlayObjectName)
                    VortaEngine.Object.DestroyImmediateNoFlag(animation.transform.parent.gameObject);
            foreach (Transform placed in VortaEngine.Object.FindObjectsOfTypeGeneric<Transform>())
                if (placed.name.StartsWith("Effect") && placed.name.Contains("Clone"))
                    VortaEngine.Object.DestroyImmediateNoFlag(placed.gameObject);
            M.End();
        }
    }

    static Fish LiveFish(int kind, Vector3 at)
    {
        Fish fish = FishPrefab("Live" + kind, kind);
        fish.transform.position = at;
        return fish;
    }

    // The overlays playing now: the animation of each copy of the overlay prefab under its holder.
    static List<Animation> Overlays()
    {
        var found = new List<Animation>();
        foreach (Animation animation in VortaEngine.Object.FindObjectsOfTypeGeneric<Animation>())
        {
            Transform holder = animation.transform.parent;
            if (holder != null && holder.name == GameDesignData.KillEffects.overlayObjectName)
                found.Add(animation);
        }
        return found;
    }

    // The placed copies of the effect prefabs, by prefab name, with their positions.
    static string Placed()
    {
        var found = new List<string>();
        foreach (Transform placed in VortaEngine.Object.FindObjectsOfTypeGeneric<Transform>())
            if (placed.name.StartsWith("Effect") && placed.name.Contains("Clone"))
            {
                Vector3 p = placed.position;
                found.Add(placed.name.Substring(0, 7) + "@" + p.x + "," + p.y + "," + p.z);
            }
        found.Sort();
        return string.Join(" ", found.ToArray());
    }

    public static void EachEntryNamingTheKindPlacesItsEffectAndRunsOneOverlay()
    {
        // kind of the dying fish, effects placed, overlays started
        object[][] cases =
        {
            new object[] { 2, "EffectA@12,34,300 EffectB@12,34,300", 2 },
            new object[] { 1, "EffectA@12,34,300", 1 },
            new object[] { 3, "EffectB@12,34,300", 1 },
            new object[] { 4, "EffectC@12,34,300", 1 },
            new object[] { 5, "", 0 },
        };
        foreach (object[] c in cases)
            Run("KillFlashFade", scene => {
                FishGameManager.FishDied(scene.players[0], null, LiveFish((int)c[0], new Vector3(12, 34, 850)));
                Assert.AreEqual((string)c[1], Placed(), "effects of kind " + c[0]);
                BehaviourProbe.RunFrames(1);
                List<Animation> overlays = Overlays();
                Assert.AreEqual((int)c[2], overlays.Count, "overlays of kind " + c[0]);
                foreach (Animation overlay in overlays)
                {
                    Assert.AreEqual(new Vector3(0, 0, 940), overlay.transform.parent.position, "the overlay's holder");
                    Assert.IsTrue(overlay.IsPlaying(GameDesignData.KillEffects.overlayClipName), "the overlay plays its clip");
                    Assert.AreEqual(WrapMode.Once, overlay.wrapMode, "once");
                }
            });
    }

    public static void EachOverlayPlaysItsOwnCopyUntilOnePointOneSecondsAndTheAssetStays()
    {
        // The clip named unlike the fixed name (the content's) and named like it: under its own
        // name the animation holds the asset itself, which must outlive the overlay.
        foreach (string clipName in new[] { "KillFlashFade", GameDesignData.KillEffects.overlayClipName })
            Run(clipName, scene => {
                string fixedName = GameDesignData.KillEffects.overlayClipName;
                FishGameManager.FishDied(scene.players[0], null, LiveFish(2, Vector3.zero));
                BehaviourProbe.RunFrames(1);
                var clips = new List<AnimationClip>();
                foreach (Animation overlay in Overlays())
                    clips.Add(overlay.GetClipOfState(fixedName));
                Assert.AreEqual(2, clips.Count, clipName + ": two overlays");
                bool copies = clipName != fixedName;
                Assert.AreEqual(copies, clips[0] != scene.clip && clips[1] != scene.clip && clips[0] != clips[1],
                                clipName + ": each overlay holds a copy of its own unless the clip has the fixed name");
                // Sampled per frame: each overlay's frames follow the clip while it plays, and both
                // stay until 1.1 s after they began, then go.
                int frames = 1, followed = 0;
                while (Overlays().Count == 2 && frames < 200)
                {
                    BehaviourProbe.RunFrames(1);
                    ++frames;
                    foreach (Animation overlay in Overlays())
                    {
                        AnimationState state = overlay[fixedName];
                        if (state == null || !overlay.IsPlaying(fixedName))
                            continue;
                        float expected = scene.curve.Evaluate(state.time);
                        Assert.IsTrue(Math.Abs(overlay.transform.localPosition.x - expected) < 1e-5F,
                                      clipName + ": at " + state.time + " s the overlay stands at " + overlay.transform.localPosition.x + ", the clip says " + expected);
                        if (expected > 0.1F && expected < 0.9F)
                            ++followed;
                    }
                }
                Assert.IsTrue(followed >= 2 * 50, clipName + ": frames inside the clip's rise checked: " + followed);
                Assert.IsTrue(frames >= 110 && frames <= 112, clipName + ": the overlays go at 1.1 s, not after " + frames + " frames");
                Assert.AreEqual(0, Overlays().Count, clipName + ": both go together");
                BehaviourProbe.RunFrames(1);
                if (copies)
                    Assert.IsTrue(clips[0] == null && clips[1] == null, clipName + ": the copies are destroyed");
                Assert.IsTrue(scene.clip != null, clipName + ": the clip asset stays");
                scene.effects.PlayOverlay();
                BehaviourProbe.RunFrames(1);
                List<Animation> later = Overlays();
                Assert.AreEqual(1, later.Count, clipName + ": an overlay without a kill");
                Assert.IsTrue(later[0].IsPlaying(fixedName), clipName + ": a later overlay still plays the clip");
                Assert.AreEqual("", Placed().Replace("EffectA@0,0,300", "").Replace("EffectB@0,0,300", "").Trim(),
                                clipName + ": the overlay alone places no effect");
            });
    }

    public static void AnOverlayWithoutTheOverlayPrefabIsToldAndItsHolderStillGoes()
    {
        Run("KillFlashFade", scene => {
            scene.manager.flashPrefab = null;
            List<string> logged = LogCapture.During(() => scene.effects.PlayOverlay());
            Assert.Contains("overlay prefab", string.Join("\n", logged.ToArray()), "the missing prefab is told");
            Assert.IsNotNull(GameObject.Find(GameDesignData.KillEffects.overlayObjectName), "the holder is made");
            BehaviourProbe.RunFrames(115);
            Assert.IsNull(GameObject.Find(GameDesignData.KillEffects.overlayObjectName), "and goes at 1.1 s");
        });
    }

    public static void ALockedKillPlacesItsEffectAtTheSeatNotAtTheFish()
    {
        Run("KillFlashFade", scene => {
            var locked = (LockedKillEffect)M.Made(new GameObject("Locked")).AddComponentOfType(typeof(LockedKillEffect));
            locked.effectPrefab = scene.effectPrefabs[2];
            BehaviourProbe.RunFrames(1);
            scene.players[1].transform.position = new Vector3(-200, -350, 5);
            LiveFish(9, new Vector3(100, 100, 850));
            FishGameManager.LockedKill(scene.players[1]);
            Assert.AreEqual("EffectC@-200,-350,300", Placed(), "at the seat, depth 300");
        });
    }

    // Lamp lists match when their switches agree and each time is the expected one or up to a
    // frame later per wait before it (a wait resumes on the first frame at or after its end).
    static void AssertLamps(string expected, string actual, float waitLength, float begun, string what)
    {
        string[] want = expected.Split(' ');
        string[] got = actual.Length == 0 ? new string[0] : actual.Split(' ');
        Assert.AreEqual(want.Length, got.Length, what + ": switches in <" + actual + ">");
        for (int i = 0; i < want.Length; ++i)
        {
            string[] w = want[i].Split('@'), g = got[i].Split('@');
            Assert.AreEqual(w[0], g[0], what + ": switch " + i + " of <" + actual + ">");
            float e = float.Parse(w[1], System.Globalization.CultureInfo.InvariantCulture);
            float t = float.Parse(g[1], System.Globalization.CultureInfo.InvariantCulture) - begun;
            float waits = Mathf.Round(e / waitLength);
            Assert.IsTrue(t > e - 0.001F && t < e + waits * Dt + 0.001F, what + ": switch " + i + " at " + t + ", expected " + e);
        }
    }

    static SeatLampFlasher Lamps(Scene scene, LampRecorder recorder)
    {
        scene.manager.Cabinet = recorder;
        GameObject holder = M.Made(new GameObject("Lamps"));
        return (SeatLampFlasher)holder.AddComponentOfType(typeof(SeatLampFlasher));
    }

    public static void TheLampSweepSwitchesEverySeatOnATenthOfASecondApartFromTheFirstFrame()
    {
        Run("KillFlashFade", scene => {
            var recorder = (LampRecorder)M.Made(new GameObject("Cabinet")).AddComponentOfType(typeof(LampRecorder));
            Lamps(scene, recorder);
            BehaviourProbe.RunFrames(1);
            float begun = Time.time;
            BehaviourProbe.RunFrames(250);
            var expected = new List<string>();
            for (int seat = 0; seat < GameConstants.SeatCapacity; ++seat)
            {
                string at = "@" + (seat * 0.1F).ToString("0.00");
                expected.Add(seat + ":0:on" + at);
                expected.Add(seat + ":1:on" + at);
            }
            AssertLamps(string.Join(" ", expected.ToArray()), recorder.Take(), 0.1F, begun, "both lamps of every seat, without a frame's wait");
        });
    }

    public static void ADeathBlinksItsSeatsLampThreeTimesAndEndsItOn()
    {
        // deaths as "seat@seconds" after the sweep, then the lamps set, as seat:lamp:state@offset
        string[][] cases =
        {
            new[] { "1@0", "1:0:off@0.00 1:0:on@0.20 1:0:off@0.40 1:0:on@0.60 1:0:off@0.80 1:0:on@1.00" },
            new[] { "1@0 1@0.5 1@1.1", "1:0:off@0.00 1:0:on@0.20 1:0:off@0.40 1:0:on@0.60 1:0:off@0.80 1:0:on@1.00" },
            new[] { "1@0 1@1.3", "1:0:off@0.00 1:0:on@0.20 1:0:off@0.40 1:0:on@0.60 1:0:off@0.80 1:0:on@1.00 " +
                                 "1:0:off@1.30 1:0:on@1.50 1:0:off@1.70 1:0:on@1.90 1:0:off@2.10 1:0:on@2.30" },
            new[] { "0@0 1@0.1", "0:0:off@0.00 1:0:off@0.10 0:0:on@0.20 1:0:on@0.30 0:0:off@0.40 1:0:off@0.50 " +
                                 "0:0:on@0.60 1:0:on@0.70 0:0:off@0.80 1:0:off@0.90 0:0:on@1.00 1:0:on@1.10" },
        };
        foreach (string[] c in cases)
            Run("KillFlashFade", scene => {
                var recorder = (LampRecorder)M.Made(new GameObject("Cabinet")).AddComponentOfType(typeof(LampRecorder));
                SeatLampFlasher lamps = Lamps(scene, recorder);
                BehaviourProbe.RunFrames(250);
                recorder.Take();
                float begun = Time.time;
                int frame = 0;
                foreach (string death in c[0].Split(' '))
                {
                    string[] p = death.Split('@');
                    int at = Mathf.RoundToInt(float.Parse(p[1], System.Globalization.CultureInfo.InvariantCulture) / Dt);
                    BehaviourProbe.RunFrames(at - frame);
                    frame = at;
                    FishGameManager.FishDied(scene.players[int.Parse(p[0])], null, LiveFish(9, Vector3.zero));
                }
                BehaviourProbe.RunFrames(300);
                AssertLamps(c[1], recorder.Take(), 0.2F, begun, c[0]);
                Assert.IsFalse(lamps.flashing[0] || lamps.flashing[1], c[0] + ": no blink is left running");
            });
    }

    public static void ALampFlashOutsideTheSeatsOrWithoutACabinetDoesNothing()
    {
        Run("KillFlashFade", scene => {
            SeatLampFlasher lamps = Lamps(scene, null);
            BehaviourProbe.RunFrames(250);
            lamps.Flash(-1);
            lamps.Flash(32);
            lamps.Flash(3);
            Assert.IsTrue(lamps.flashing[3], "a blink without a cabinet still runs its time");
            BehaviourProbe.RunFrames(130);
            Assert.IsFalse(lamps.flashing[3], "and ends");
        });
    }

    static int Handlers(Delegate handlers)
    {
        return handlers == null ? 0 : handlers.GetInvocationList().Length;
    }

    public static void DestroyedEffectsLeaveTheManagersEvents()
    {
        Run("KillFlashFade", scene => {
            var recorder = (LampRecorder)M.Made(new GameObject("Cabinet")).AddComponentOfType(typeof(LampRecorder));
            SeatLampFlasher lamps = Lamps(scene, recorder);
            var locked = (LockedKillEffect)M.Made(new GameObject("Locked")).AddComponentOfType(typeof(LockedKillEffect));
            BehaviourProbe.RunFrames(1);
            int died = Handlers(FishGameManager.FishDied), lockedKill = Handlers(FishGameManager.LockedKill);
            VortaEngine.Object.DestroyImmediateNoFlag(scene.effects.gameObject);
            VortaEngine.Object.DestroyImmediateNoFlag(lamps.gameObject);
            VortaEngine.Object.DestroyImmediateNoFlag(locked.gameObject);
            Assert.AreEqual(died - 2, Handlers(FishGameManager.FishDied), "fish-died handlers");
            Assert.AreEqual(lockedKill - 1, Handlers(FishGameManager.LockedKill), "locked-kill handlers");
        });
    }
}
