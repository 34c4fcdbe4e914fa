using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = GunTestKit;

// The lucky bonus on the real player loop with seeded draws: which kills may start it, how often
// the default chance starts it, and the seat's gun over a show's frames: the high-level gun of
// its bet after the bounce, the pause and the flight home, the ordinary gun of its current bet
// 20 s later.
public static class TestLuckyBonus
{
    class Scene
    {
        public GameDataStore store;
        public Player player;
        public LuckyBonusShow show;
        public LuckyBonus bonus;
    }

    static void Run(string name, Action<Scene> body)
    {
        var scene = new Scene();
        scene.store = K.Begin(name);
        int seed = VortaEngine.Random.seed;
        try
        {
            var templates = new Gun[6];
            for (int i = 0; i < 6; ++i)
                templates[i] = K.Template("Gun" + i, i);
            scene.player = K.Seat(0, Vector3.zero, 100000, 100, templates);
            K.Ready(scene.player);
            scene.show = (LuckyBonusShow)scene.player.gameObject.AddComponentOfType(typeof(LuckyBonusShow));
            GameObject pickup = K.Made(new GameObject("Pickup"));
            pickup.transform.position = new Vector3(0, 0, 5000);
            scene.show.pickupPrefab = pickup.transform;
            FishGameManager.Instance.Players = new[] { scene.player };
            scene.bonus = (LuckyBonus)K.Made(new GameObject("Lucky")).AddComponentOfType(typeof(LuckyBonus));
            BehaviourProbe.RunFrames(1);
            FishGameManager.SetupDone();
            Assert.IsTrue(scene.bonus.shows[0] == scene.show, "the seat's show is taken at the setup's end");
            body(scene);
        }
        finally
        {
            VortaEngine.Random.seed = seed;
            K.End();
        }
    }

    static Fish NewFish(string kind, Vector3 at)
    {
        GameObject made = K.Made(new GameObject("Fish"));
        made.transform.position = at;
        var fish = (Fish)made.AddComponentOfType(typeof(Fish));
        fish.kind = kind;
        return fish;
    }

    // Ends a show at once: its routine stopped, its pickups gone, the seat free again.
    static void Reset(Scene scene)
    {
        scene.show.StopAllCoroutines();
        scene.show.busy = false;
        foreach (Transform child in Children(scene.show.transform))
            if (child.name.StartsWith("Pickup"))
                VortaEngine.Object.DestroyImmediateNoFlag(child.gameObject);
    }

    static List<Transform> Children(Transform parent)
    {
        var found = new List<Transform>();
        for (int i = 0; i < parent.childCount; ++i)
            found.Add(parent.GetChild(i));
        return found;
    }

    public static void OnlyOrdinaryKillsByLowGunsOfAFreeSeatStartIt()
    {
        Run("LuckyWhich", scene =>
        {
            scene.bonus.chance = 2;
            string ordinary = GameDesignData.Hits.kindStrings[0];
            // gun level, fish kind, show already running, started
            var cases = new[] {
                new { level = 0, kind = ordinary, running = false, started = true },
                new { level = 2, kind = ordinary, running = false, started = true },
                new { level = 3, kind = ordinary, running = false, started = false },
                new { level = 5, kind = ordinary, running = false, started = false },
                new { level = 1, kind = GameDesignData.Hits.kindStrings[1], running = false, started = false },
                new { level = 0, kind = ordinary, running = true, started = false },
            };
            foreach (var c in cases)
            {
                Reset(scene);
                scene.player.gun.Level = c.level;
                scene.show.busy = c.running;
                FishGameManager.FishKilled(scene.player, 10, NewFish(c.kind, new Vector3(100, 50, 0)), null);
                int pickups = Children(scene.show.transform).FindAll(t => t.name.StartsWith("Pickup")).Count;
                Assert.AreEqual(c.started ? 1 : 0, pickups, "level " + c.level + ", kind " + c.kind + ", running " + c.running);
            }
            Reset(scene);
        });
    }

    public static void TheDefaultChanceStartsAboutOneKillIn303()
    {
        Run("LuckyRate", scene =>
        {
            VortaEngine.Random.seed = 76;
            const int kills = 20000;
            Fish fish = NewFish(GameDesignData.Hits.kindStrings[0], Vector3.zero);
            int started = 0;
            for (int i = 0; i < kills; ++i)
            {
                FishGameManager.FishKilled(scene.player, 10, fish, null);
                if (scene.show.busy)
                {
                    ++started;
                    Reset(scene);
                }
            }
            // Binomial mean n p and four standard deviations either side.
            double p = GameDesignData.LuckyBonus.chance;
            double mean = kills * p, sd = Math.Sqrt(kills * p * (1 - p));
            Assert.IsTrue(Math.Abs(started - mean) <= 4 * sd,
                          started + " starts in " + kills + " kills; expected " + mean + " +- " + 4 * sd);
        });
    }

    public static void TheSeatHasTheHighGunFromTheFlightsEndFor20Seconds()
    {
        Run("LuckyTimes", scene =>
        {
            Vector3 at = new Vector3(300, 200, 0);
            scene.show.Play(at);
            scene.show.Play(at);
            Assert.AreEqual(1, Children(scene.show.transform).FindAll(t => t.name.StartsWith("Pickup")).Count, "one show at a time");
            float start = Time.time;
            // The flight starts at the fish, at the bonus depth, and ends at the seat.
            float flight = new Vector3(at.x, at.y, GameConstants.Depth420).magnitude / GameDesignData.LuckyBonus.flySpeed;
            float high = -1, back = -1;
            for (int frame = 0; frame < 23 * K.Fps && back < 0; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                bool isHigh = scene.player.gun.IsHighLevel();
                if (isHigh && high < 0)
                {
                    high = Time.time - start;
                    // The bet changes while the bonus runs: the ordinary gun of the new bet comes back.
                    scene.store.Bet[0].SetNow(1000);
                }
                if (!isHigh && high >= 0 && back < 0)
                    back = Time.time - start;
            }
            float step = 1.0F / K.Fps;
            Assert.IsTrue(high >= 1.0F + flight - step && high <= 1.0F + flight + 3 * step,
                          "high-level gun at " + high + " s, after 1 s and a flight of " + flight + " s");
            Assert.IsTrue(back >= high + 20 - step && back <= high + 20 + 3 * step, "ordinary gun again at " + back + " s");
            Assert.AreEqual(2, scene.player.gun.Level, "the ordinary gun of the bet in force");
            Assert.IsFalse(scene.show.busy, "the show is over");
            Assert.AreEqual(0, Children(scene.show.transform).FindAll(t => t.name.StartsWith("Pickup")).Count, "the bonus object is gone");
        });
    }
}
