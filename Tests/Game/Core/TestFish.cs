using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// A motion behaviour a formation strips from its fish.
public class PausableProbe : MonoBehaviour, IPausableMotion
{
    public int pauses;
    public int resumes;

    public void Pause() { ++pauses; }
    public void Resume() { ++resumes; }
}

// Fish in the player loop: ids, a kill's coins, coin sound and death effect, a kill of a fish
// no longer alive, leaving the area and the motion behaviours formations strip.
public static class TestFish
{
    const int Fps = 100;
    const float MonoPan = 0.70710678F;
    static readonly List<GameObject> s_Made = new List<GameObject>();

    static GameObject Made(GameObject made)
    {
        s_Made.Add(made);
        return made;
    }

    static void Run(string caseName, Action body)
    {
        int captureBefore = Time.captureFramerate;
        Kit.Begin(caseName);
        BehaviourProbe.ResetFrames();
        PoolDesign.poolTagTypeName = "IPoolItem";
        Time.captureFramerate = Fps;
        try
        {
            body();
        }
        finally
        {
            Time.captureFramerate = captureBefore;
            foreach (GameObject made in s_Made)
                if (made != null)
                    VortaEngine.Object.DestroyImmediateNoFlag(made);
            s_Made.Clear();
            Kit.End();
        }
    }

    static AudioClip Constant(string name, float value)
    {
        int rate = AudioSettings.outputSampleRate;
        return AudioClip.Create(name, rate / 4, 1, rate, false, false,
                                data => { for (int i = 0; i < data.Length; ++i) data[i] = value; });
    }

    static float Level(float[] mix)
    {
        float highest = 0;
        foreach (float sample in mix)
            highest = Math.Max(highest, Math.Abs(sample));
        return highest;
    }

    // A manager with a sound player whose three coin sounds are heard at 0.1, 0.3 and 0.5.
    static FishGameManager Manager()
    {
        GameObject holder = Made(new GameObject("Manager"));
        holder.AddComponentOfType(typeof(GameDataStore));
        var manager = (FishGameManager)holder.AddComponentOfType(typeof(FishGameManager));
        manager.FishArea = new Rect(-683, -384, 1366, 768);
        var sound = (GameSoundPlayer)Made(new GameObject("Sound")).AddComponentOfType(typeof(GameSoundPlayer));
        sound.coinSounds = new[] { Constant("coin0", 0.1F), Constant("coin1", 0.3F), Constant("coin2", 0.5F) };
        manager.Sound = sound;
        return manager;
    }

    // A seat whose coin drop effect flies small and big coins.
    static Player Seat(out CoinDropEffect drop)
    {
        var player = (Player)Made(new GameObject("Seat")).AddComponentOfType(typeof(Player));
        GameObject small = Made(new GameObject("SmallCoin"));
        small.AddComponentOfType(typeof(FlyingCoin));
        GameObject big = Made(new GameObject("BigCoin"));
        big.AddComponentOfType(typeof(FlyingCoin));
        GameObject holder = Made(new GameObject("Drop"));
        holder.transform.parent = player.transform;
        holder.transform.position = new Vector3(0, -300, 0);
        drop = (CoinDropEffect)holder.AddComponentOfType(typeof(CoinDropEffect));
        drop.smallCoinPrefab = (FlyingCoin)small.GetComponent(typeof(FlyingCoin));
        drop.bigCoinPrefab = (FlyingCoin)big.GetComponent(typeof(FlyingCoin));
        return player;
    }

    static Fish NewFish(string name, int odds)
    {
        GameObject go = Made(new GameObject(name));
        go.AddComponentOfType(typeof(Swimmer));
        var fish = (Fish)go.AddComponentOfType(typeof(Fish));
        fish.odds = odds;
        return fish;
    }

    static int Coins(CoinDropEffect drop, out bool big)
    {
        int count = 0;
        big = false;
        for (int i = 0; i < drop.transform.childCount; ++i)
        {
            var coin = drop.transform.GetChild(i).GetComponent(typeof(FlyingCoin)) as FlyingCoin;
            if (coin != null && coin.gameObject.activeSelf)
            {
                ++count;
                big |= coin.name.StartsWith("BigCoin");
            }
        }
        return count;
    }

    public static void IdsAreConsecutiveKeptAndNeverZero()
    {
        Run("FishIds", () =>
        {
            int before = Fish.NextId;
            try
            {
                Fish.NextId = 1;
                Fish a = NewFish("A", 1), b = NewFish("B", 1);
                Assert.AreEqual(1, a.Id, "the first fish of a run gets 1");
                Assert.AreEqual(2, b.Id, "the next one 2");
                Assert.AreEqual(1, a.Id, "an id is kept");
                Fish.NextId = -1;
                Fish c = NewFish("C", 1), d = NewFish("D", 1);
                Assert.AreEqual(-1, c.Id, "the counter runs through the negatives");
                Assert.AreEqual(1, d.Id, "and skips 0 when it wraps to it");
            }
            finally
            {
                Fish.NextId = before;
            }
        });
    }

    // Coins are odds x the bullet's level factor, flown after the death time; the coin sound
    // goes by the odds, and a fish of odds 0 drops nothing.
    public static void AKillDropsOddsTimesLevelFactorCoinsAndPlaysTheCoinSoundOfItsOdds()
    {
        var cases = new[] {
            new { odds = 0, factor = 1, coins = 0, big = false, sound = 0.1F },
            new { odds = 3, factor = 2, coins = 6, big = false, sound = 0.1F },
            new { odds = 10, factor = 1, coins = 2, big = true, sound = 0.1F },
            new { odds = 11, factor = 1, coins = 3, big = true, sound = 0.3F },
            new { odds = 24, factor = 1, coins = 5, big = true, sound = 0.3F },
            new { odds = 25, factor = 1, coins = 5, big = true, sound = 0.5F },
        };
        foreach (var c in cases)
            Run("FishKill" + c.odds, () =>
            {
                string what = "odds " + c.odds + " factor " + c.factor;
                Manager();
                CoinDropEffect drop;
                Player killer = Seat(out drop);
                Fish fish = NewFish("Fish", c.odds);
                fish.deathTime = 0.2F;
                var bullet = (Bullet)Made(new GameObject("Bullet")).AddComponentOfType(typeof(Bullet));
                bullet.levelFactor = c.factor;
                BehaviourProbe.RunFrames(2);
                int deaths = 0;
                fish.deathEvent = (p, b, f) => { ++deaths; Assert.IsTrue(f.Alive, what + ": the death event sees the fish alive"); };
                int rate = AudioSettings.outputSampleRate;
                AudioProbe.Mix(rate);
                AudioProbe.TakeMix();
                fish.Die(killer, bullet, 0.1F);
                AudioProbe.Mix(rate / 8);
                float heard = Level(AudioProbe.TakeMix());
                // A mono clip reaches each channel of the mix at 1/sqrt(2).
                Assert.IsTrue(Math.Abs(heard - c.sound * MonoPan) < 0.01F, what + ": coin sound level " + heard + ", expected " + c.sound * MonoPan);
                Assert.AreEqual(1, deaths, what + ": one death event");
                Assert.IsFalse(fish.Alive, what + ": dead");
                BehaviourProbe.RunFrames(25);
                bool big;
                Assert.AreEqual(0, Coins(drop, out big), what + ": no coin before the extra delay and the death time");
                BehaviourProbe.RunFrames(10 + 6 * 5);
                int flown = Coins(drop, out big);
                Assert.AreEqual(c.coins, flown, what + ": coins flying");
                Assert.AreEqual(c.big, big, what + ": big coins");
                Assert.IsTrue(fish == null, what + ": the fish is destroyed");
            });
    }

    public static void AFishNoLongerAliveIgnoresAKill()
    {
        Run("FishDeadKill", () =>
        {
            Manager();
            CoinDropEffect drop;
            Player killer = Seat(out drop);
            Fish fish = NewFish("Fish", 5);
            BehaviourProbe.RunFrames(2);
            int deaths = 0;
            fish.deathEvent = (p, b, f) => ++deaths;
            fish.Alive = false;
            int rate = AudioSettings.outputSampleRate;
            AudioProbe.Mix(rate);
            AudioProbe.TakeMix();
            fish.Die(killer, null, 0);
            AudioProbe.Mix(rate / 8);
            Assert.IsTrue(Level(AudioProbe.TakeMix()) < 0.01F, "no coin sound");
            BehaviourProbe.RunFrames(200);
            bool big;
            Assert.AreEqual(0, deaths, "no death event");
            Assert.AreEqual(0, Coins(drop, out big), "no coins");
            Assert.IsTrue(fish != null, "the fish stays");
        });
    }

    // The pooled effect lies at the fish at the effects' depth, under the manager, and goes back
    // after extra delay + death time; taken again, it gets a new recycler.
    public static void TheDeathEffectComesFromThePoolAndGoesBackAfterTheDelay()
    {
        Run("FishDeathEffect", () =>
        {
            FishGameManager manager = Manager();
            GameObject effectPrefab = Made(new GameObject("Splash"));
            effectPrefab.SetActive(false);
            GameObject first = null;
            for (int round = 0; round < 2; ++round)
            {
                string what = "round " + round;
                Fish fish = NewFish("Fish", 0);
                fish.deathEffectPrefab = effectPrefab;
                fish.deathTime = 0.3F;
                fish.transform.position = new Vector3(100, 50, 850);
                fish.transform.rotation = Quaternion.AngleAxis(30, new Vector3(0, 0, 1));
                BehaviourProbe.RunFrames(2);
                fish.Die(null, null, 0.2F);
                GameObject effect = null;
                foreach (var recycle in (PoolAutoRecycle[])VortaEngine.Object.FindObjectsOfTypeGeneric<PoolAutoRecycle>())
                    effect = recycle.gameObject;
                Assert.IsTrue(effect != null, what + ": an effect with a recycler");
                if (round == 0)
                    first = Made(effect);
                else
                    Assert.IsTrue(effect == first, what + ": the pooled instance again");
                var r = (PoolAutoRecycle)effect.GetComponent(typeof(PoolAutoRecycle));
                Assert.AreEqual(0.5F, r.delay, what + ": extra delay + death time");
                Assert.IsTrue(r.prefab == effectPrefab, what + ": back to its prefab's pool");
                Assert.IsTrue(effect.activeSelf, what + ": shown");
                Assert.IsTrue(effect.transform.parent == manager.transform, what + ": under the manager");
                Vector3 at = effect.transform.position;
                Assert.AreEqual(new Vector3(100, 50, GameConstants.Depth420), at, what + ": at the fish, effects' depth");
                Assert.IsTrue(Math.Abs(effect.transform.eulerAngles.z - 30) < 0.01F, what + ": turned as the fish");
                BehaviourProbe.RunFrames(60);
                Assert.IsFalse(effect.activeSelf, what + ": recycled after the delay");
            }
        });
    }

    // Start counts and announces the fish; leaving the area uncounts it and tells its removal,
    // not a death; a kill tells both, once, however often the fish is removed.
    public static void TheLiveCountAndTheEventsFollowAFishThroughPlay()
    {
        Run("FishLeaves", () =>
        {
            FishGameManager manager = Manager();
            var spawned = new List<Fish>();
            var removed = new List<Fish>();
            int died = 0;
            FishGameManager.FishHandler onSpawned = f => spawned.Add(f);
            FishGameManager.FishHandler onRemoved = f => removed.Add(f);
            FishGameManager.FishDeathHandler onDied = (p, b, f) => ++died;
            FishGameManager.FishSpawned += onSpawned;
            FishGameManager.FishRemoved += onRemoved;
            FishGameManager.FishDied += onDied;
            try
            {
                Fish leaving = NewFish("Leaving", 5), killed = NewFish("Killed", 0);
                int deaths = 0;
                leaving.deathEvent = (p, b, f) => ++deaths;
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(2, manager.FishCount, "both counted at start");
                Assert.AreEqual(2, spawned.Count, "both announced");
                leaving.transform.position = new Vector3(5000, 0, 0);
                BehaviourProbe.RunFrames(30);
                Assert.AreEqual(0, deaths + died, "leaving is no death");
                Assert.AreEqual(1, removed.Count, "the removal is told");
                Assert.AreEqual(1, manager.FishCount, "and uncounted");
                Assert.IsTrue(leaving == null, "the fish is destroyed");
                killed.Die(null, null, 0);
                killed.Remove();
                killed.OnLeftArea();
                Assert.AreEqual(1, died, "one death");
                Assert.AreEqual(2, removed.Count, "one more removal");
                Assert.AreEqual(0, manager.FishCount, "counted down once");
            }
            finally
            {
                FishGameManager.FishSpawned -= onSpawned;
                FishGameManager.FishRemoved -= onRemoved;
                FishGameManager.FishDied -= onDied;
            }
        });
    }

    public static void RemovingMotionBehavioursLeavesTheRest()
    {
        Run("FishMotion", () =>
        {
            Fish fish = NewFish("Fish", 1);
            fish.gameObject.AddComponentOfType(typeof(PausableProbe));
            fish.RemoveMotionBehaviours();
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(fish.GetComponent(typeof(PausableProbe)) == null, "the pausable behaviour is gone");
            Assert.IsTrue(fish.GetSwimmer() != null, "the swimmer stays");
        });
    }
}
