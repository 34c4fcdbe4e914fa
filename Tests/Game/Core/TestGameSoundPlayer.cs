using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// Records each track the sound player picks: a pick always changes the playlist's count, to
// one below a full list or less (the start fills it whole).
public class MusicPickRecorder : MonoBehaviour
{
    public GameSoundPlayer player;
    public List<AudioClip> picks = new List<AudioClip>();
    int lastCount = -1;

    void LateUpdate()
    {
        int count = player.PlaylistCount;
        if (lastCount == -1)
            lastCount = player.musicClips.Length;
        if (count != lastCount && count < player.musicClips.Length)
            picks.Add(player.musicSource.clip);
        lastCount = count;
    }
}

// The game's sound player: clamped volumes kept in the data store with one event per effective
// change, the repeating volume keys, the shuffled playlist, and the explosion clip by the
// bullet's level factor, heard in the kit's mix.
public static class TestGameSoundPlayer
{
    // What a case made, destroyed at its end: the cases share one process when the whole
    // program runs, and a player left behind would answer the next case's keys.
    static readonly List<GameObject> s_Made = new List<GameObject>();

    static T Made<T>(T component) where T : Component
    {
        s_Made.Add(component.gameObject);
        return component;
    }

    static void End()
    {
        foreach (GameObject made in s_Made)
            if (made != null)
                VortaEngine.Object.DestroyImmediateNoFlag(made);
        s_Made.Clear();
        Kit.End();
    }

    static GameSoundPlayer NewPlayer(string caseName, AudioClip[] music)
    {
        Kit.Begin(caseName);
        GameObject manager = new GameObject("Manager");
        s_Made.Add(manager);
        manager.AddComponentOfType(typeof(GameDataStore));
        manager.AddComponentOfType(typeof(FishGameManager));
        GameObject holder = new GameObject("Sound");
        holder.SetActive(false);
        var player = Made((GameSoundPlayer)holder.AddComponentOfType(typeof(GameSoundPlayer)));
        var musicSource = Made((AudioSource)new GameObject("Music").AddComponentOfType(typeof(AudioSource)));
        musicSource.playOnAwake = false;
        player.musicSource = musicSource;
        player.musicClips = music;
        return player;
    }

    static AudioClip Constant(string name, float value, float seconds)
    {
        int rate = AudioSettings.outputSampleRate;
        return AudioClip.Create(name, (int)(rate * seconds), 1, rate, false, false,
                                data => { for (int i = 0; i < data.Length; ++i) data[i] = value; });
    }

    public static void VolumesAreClampedStoredAndToldOncePerChange()
    {
        GameSoundPlayer player = null;
        List<string> lines = LogCapture.During(() => {
            player = NewPlayer("SoundVolumes", new AudioClip[0]);
            player.gameObject.SetActive(true);
            BehaviourProbe.RunFrames(3);
        });
        Assert.AreEqual(1, lines.FindAll(line => line.StartsWith("Warning:") && line.Contains("no music")).Count,
                        "no music clips: one warning");
        var told = new List<float>();
        FishGameManager.VolumeHandler listener = v => told.Add(v);
        FishGameManager.VolumeChanged += listener;
        GameDataStore store = FishGameManager.Instance.GetDataStore();
        try
        {
            var cases = new[] {
                new { act = (Action)(() => player.SetVolumes(0.5F)), sound = 0.5F, music = 0.5F, told = "0.5", what = "both set" },
                new { act = (Action)(() => player.SetVolumes(1.5F)), sound = 1F, music = 1F, told = "1", what = "1.5 stores 1" },
                new { act = (Action)(() => player.SetVolumes(1F)), sound = 1F, music = 1F, told = "", what = "the same again" },
                new { act = (Action)(() => player.SetVolume(true, 0.3F)), sound = 1F, music = 0.3F, told = "0.3", what = "the music alone" },
                new { act = (Action)(() => player.SetVolumes(0.3F)), sound = 0.3F, music = 0.3F, told = "0.3",
                      what = "both, the music already there" },
                new { act = (Action)(() => player.SetVolume(false, -2F)), sound = 0F, music = 0.3F, told = "0", what = "effects below 0" },
                new { act = (Action)(() => player.ChangeVolumeSteps(4)), sound = 0.25F, music = 0.25F, told = "0.25", what = "four steps" },
            };
            foreach (var c in cases)
            {
                told.Clear();
                c.act();
                Assert.AreEqual(c.sound + " " + c.music, store.Volume1.Value + " " + store.Volume2.Value, c.what + ": stored");
                Assert.AreEqual(c.told, string.Join(" ", told.ConvertAll(v => v.ToString()).ToArray()), c.what + ": told");
            }
            Assert.AreEqual(0.25F, player.musicSource.volume, "the music source follows");
        }
        finally
        {
            FishGameManager.VolumeChanged -= listener;
            End();
        }
    }

    // Key 12 held from 0.9: a step at once, the next after half a second, then no more events at
    // the top; after the player is made anew (a scene reload) a press acts once.
    public static void AHeldVolumeKeyRepeatsEveryHalfSecond()
    {
        GameSoundPlayer player = NewPlayer("SoundKeys", new AudioClip[0]);
        player.gameObject.SetActive(true);
        BehaviourProbe.RunFrames(2);
        var told = new List<float>();
        FishGameManager.VolumeHandler listener = v => told.Add(v);
        FishGameManager.VolumeChanged += listener;
        try
        {
            player.SetVolumes(0.9F);
            told.Clear();
            FishGameManager.SeatKey(3, 12, true);
            Assert.AreEqual("0.9625", string.Join(" ", told.ConvertAll(v => v.ToString()).ToArray()), "a step at the press");
            BehaviourProbe.RunFrames(24);
            Assert.AreEqual(1, told.Count, "nothing more within half a second");
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual("0.9625 1", string.Join(" ", told.ConvertAll(v => v.ToString()).ToArray()), "the top after half a second");
            BehaviourProbe.RunFrames(100);
            Assert.AreEqual(2, told.Count, "no events while the value stays");
            FishGameManager.SeatKey(3, 12, false);
            FishGameManager.SeatKey(0, 11, true);
            FishGameManager.SeatKey(0, 11, false);
            BehaviourProbe.RunFrames(50);
            Assert.AreEqual("0.9625 1 0.9375", string.Join(" ", told.ConvertAll(v => v.ToString()).ToArray()),
                            "a short press of key 11 steps down once");

            VortaEngine.Object.DestroyImmediateNoFlag(player.gameObject);
            GameSoundPlayer again = Made((GameSoundPlayer)new GameObject("Sound again").AddComponentOfType(typeof(GameSoundPlayer)));
            told.Clear();
            FishGameManager.SeatKey(0, 11, true);
            FishGameManager.SeatKey(0, 11, false);
            Assert.AreEqual("0.875", string.Join(" ", told.ConvertAll(v => v.ToString()).ToArray()),
                            "after the player is made anew a press acts once");
            VortaEngine.Object.DestroyImmediateNoFlag(again.gameObject);
            // The game manager's own handler stays joined.
            foreach (Delegate joined in FishGameManager.SeatKey == null ? new Delegate[0] : FishGameManager.SeatKey.GetInvocationList())
                Assert.IsFalse(joined.Target is GameSoundPlayer, "a destroyed player leaves the key event");
        }
        finally
        {
            FishGameManager.VolumeChanged -= listener;
            End();
        }
    }

    public static void EachPassPlaysEveryTrackOnce()
    {
        var clips = new[] { Constant("a", 0.1F, 0.1F), Constant("b", 0.1F, 0.1F), Constant("c", 0.1F, 0.1F) };
        GameSoundPlayer player = NewPlayer("SoundMusic", clips);
        var recorder = Made((MusicPickRecorder)new GameObject("Recorder").AddComponentOfType(typeof(MusicPickRecorder)));
        recorder.player = player;
        try
        {
            player.gameObject.SetActive(true);
            for (int frame = 0; frame < 4000 && recorder.picks.Count < 300; ++frame)
                BehaviourProbe.RunFrames(1);
            Assert.IsTrue(recorder.picks.Count >= 300, "300 tracks played: " + recorder.picks.Count);
            Assert.IsFalse(player.musicSource.loop, "tracks do not loop");
            for (int pass = 0; pass + 3 <= 300; pass += 3)
            {
                var seen = new HashSet<AudioClip>(recorder.picks.GetRange(pass, 3));
                Assert.AreEqual(3, seen.Count, "the pass from track " + pass + " plays each clip once");
            }
        }
        finally
        {
            End();
        }
    }

    static float Level(float[] mix)
    {
        float highest = 0;
        foreach (float sample in mix)
            highest = Math.Max(highest, Math.Abs(sample));
        return highest;
    }

    public static void TheExplosionClipFollowsTheLevelFactor()
    {
        GameSoundPlayer player = NewPlayer("SoundExplosion", new AudioClip[0]);
        player.explodeClip = Constant("explode", 0.2F, 0.25F);
        player.explodeClip2 = Constant("explode2", 0.6F, 0.25F);
        player.gameObject.SetActive(true);
        BehaviourProbe.RunFrames(2);
        var bullet = Made((Bullet)new GameObject("Bullet").AddComponentOfType(typeof(Bullet)));
        try
        {
            int rate = AudioSettings.outputSampleRate;
            var levels = new List<float>();
            foreach (int factor in new[] { 1, 2, 3 })
            {
                bullet.levelFactor = factor;
                AudioProbe.Mix(rate);
                AudioProbe.TakeMix();
                FishGameManager.BulletExploded(bullet);
                AudioProbe.Mix(rate / 2);
                levels.Add(Level(AudioProbe.TakeMix()));
            }
            Assert.IsTrue(levels[0] > 0.01F, "the ordinary explosion is heard: " + levels[0]);
            Assert.IsTrue(Math.Abs(levels[1] / levels[0] - 3F) < 0.05F, "level factor 2 plays the second clip: " + levels[1]);
            Assert.IsTrue(Math.Abs(levels[2] - levels[0]) < 0.005F, "any other factor the first: " + levels[2]);
        }
        finally
        {
            End();
        }
    }
}
