using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// What the bonus rule tests share: a manager with its store on the driven clock, seats made by
// real seat spawners in the manager's set-up, fish templates that never start themselves, a
// restart that quits the persistence and wakes a new manager on the same database, and shots
// through the hit processor whose kills the recorded draws decide.
public static class BonusTestKit
{
    public const int Fps = 100;
    // Every chance is 10 / O: a net hit on a lone fish of odds O kills it when its one draw is
    // below that.
    public const float Cut = -9F;
    static readonly List<GameObject> s_Made = new List<GameObject>();
    static GameObject s_Templates;
    static readonly int s_PlayerCount = GameConstants.PlayerCount;
    static float s_SavedCut;
    static int s_SavedSeed;
    static int s_NextSeed;

    public static GameObject Made(GameObject made)
    {
        s_Made.Add(made);
        return made;
    }

    /// A fresh database and a woken manager on the layout (7: one field; 8: two).
    public static FishGameManager Begin(string caseName, int layout)
    {
        Kit.Begin(caseName);
        s_SavedCut = KillDecision.Cut;
        s_SavedSeed = VortaEngine.Random.seed;
        s_NextSeed = 1000;
        KillDecision.Cut = Cut;
        return Wake(layout);
    }

    static FishGameManager Wake(int layout)
    {
        BehaviourProbe.ResetFrames();
        Time.captureFramerate = Fps;
        GameObject holder = Made(new GameObject("Manager"));
        holder.SetActive(false);
        holder.AddComponentOfType(typeof(GameDataStore));
        var manager = (FishGameManager)holder.AddComponentOfType(typeof(FishGameManager));
        manager.GetDataStore().Layout.SetNow((CabinetLayout)layout);
        holder.SetActive(true);
        return manager;
    }

    /// Quits as the program does (queued writes land, values are released), takes every object
    /// away and wakes a new manager on the same database.
    public static FishGameManager Restart(int layout)
    {
        DestroyMade();
        Kit.End();
        return Wake(layout);
    }

    static void DestroyMade()
    {
        for (int i = s_Made.Count - 1; i >= 0; --i)
            if (s_Made[i] != null)
                VortaEngine.Object.DestroyImmediateNoFlag(s_Made[i]);
        s_Made.Clear();
        s_Templates = null;
        foreach (Fish fish in VortaEngine.Object.FindObjectsOfTypeGeneric<Fish>())
            if (fish != null)
                VortaEngine.Object.DestroyImmediateNoFlag(fish.gameObject);
        // What the rules made from their prefabs (banners, messages, icons, anchors, effects) and
        // the set flash's holder: the next case, in this process, must not find them.
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(GameObject)))
        {
            var made = (GameObject)found;
            if (made != null && (made.name.EndsWith("(Clone)") || made.name == GameDesignData.Collection.flashObjectName))
                VortaEngine.Object.DestroyImmediateNoFlag(made);
        }
        FishGameManager.Frozen = false;
        FishGameManager.GameState = 0;
    }

    public static void End()
    {
        DestroyMade();
        KillDecision.Cut = s_SavedCut;
        VortaEngine.Random.seed = s_SavedSeed;
        GameConstants.PlayerCount = s_PlayerCount;
        Time.captureFramerate = 0;
        Kit.End();
    }

    /// A template under an inactive holder: it never starts, its copies do.
    public static GameObject Template(string name)
    {
        if (s_Templates == null)
        {
            s_Templates = Made(new GameObject("Templates"));
            s_Templates.SetActive(false);
        }
        GameObject made = Made(new GameObject(name));
        made.transform.parent = s_Templates.transform;
        return made;
    }

    /// An ordinary fish of the kind index and odds at the place, alive in the scene.
    public static Fish NewFish(int kindIndex, int odds, Vector3 at)
    {
        GameObject made = Made(new GameObject("Fish" + kindIndex));
        made.transform.position = at;
        ((SphereCollider)made.AddComponentOfType(typeof(SphereCollider))).radius = 0.3F;
        Fish fish = FishOn(made, kindIndex, odds);
        return fish;
    }

    /// A fish template of the kind index and odds.
    public static Fish FishTemplate(int kindIndex, int odds)
    {
        return FishOn(Template("Kind" + kindIndex), kindIndex, odds);
    }

    static Fish FishOn(GameObject holder, int kindIndex, int odds)
    {
        var fish = (Fish)holder.AddComponentOfType(typeof(Fish));
        fish.kind = GameDesignData.Hits.kindStrings[0];
        fish.odds = odds;
        fish.KindIndex = kindIndex;
        fish.deathTime = 0;
        return fish;
    }

    /// Seats made by spawners in the manager's set-up, each player with the named children; the
    /// set-up starts the play cycle (and raises its events) as the game's does.
    public static Player[] Seat(FishGameManager manager, int count, params string[] children)
    {
        GameObject prefab = Template("PlayerPrefab");
        var player = (Player)prefab.AddComponentOfType(typeof(Player));
        player.gunPrefabs = new Gun[0];
        foreach (string child in children)
            new GameObject(child).transform.parent = prefab.transform;
        manager.playerPrefab = player;
        GameObject root = Made(new GameObject("Seats"));
        for (int s = 0; s < count; ++s)
        {
            GameObject place = new GameObject("Spawner" + s);
            place.transform.parent = root.transform;
            place.transform.position = new Vector3(-500 + 300 * s, -350, 0);
            var spawner = (SeatSpawner)place.AddComponentOfType(typeof(SeatSpawner));
            spawner.seatIndex = s;
            spawner.cabinetSeat = s;
        }
        manager.SeatRoots = new[] { root };
        BehaviourProbe.RunFrames(1);
        // The set-up takes the stored difficulty's cut; the shots here are decided at the kit's.
        float cut = KillDecision.Cut;
        manager.SetupOnce();
        KillDecision.Cut = cut;
        var players = new Player[count];
        for (int s = 0; s < count; ++s)
        {
            players[s] = manager.Players[s];
            Made(players[s].gameObject);
        }
        return players;
    }

    /// A bullet of the seat that never flies: the hit processor reads its place and multiplier.
    public static Bullet NewBullet(Player owner, int multiplier)
    {
        GameObject made = Made(new GameObject("Bullet"));
        made.SetActive(false);
        var bullet = (Bullet)made.AddComponentOfType(typeof(Bullet));
        bullet.owner = owner;
        bullet.multiplier = multiplier;
        return bullet;
    }

    /// The kill chance of a lone fish of odds O: the kill decision's formula with no extras.
    public static float Chance(int odds)
    {
        double keep = 1.0 - KillDecision.Cut;
        float p = (float)(keep * (double)(odds + odds) / (2.0 * odds * odds));
        return p > 1 ? 1 : p;
    }

    /// The next shot takes its draw from this seed.
    public static void SeedNext(int seed)
    {
        s_NextSeed = seed;
    }

    /// The first seed from 1 whose first draw lies in [low, high).
    public static int SeedDrawing(float low, float high)
    {
        for (int seed = 1; ; ++seed)
        {
            VortaEngine.Random.seed = seed;
            float draw = VortaEngine.Random.value;
            if (low <= draw && draw < high)
                return seed;
        }
    }

    /// One shot on the fish: the draw it will take is recorded first, and the fish must die
    /// exactly when that draw is below the chance of the odds given. Answers whether it died.
    public static bool Shoot(Bullet bullet, Fish fish, int decidedOdds, string what)
    {
        float draw;
        return Shoot(bullet, fish, decidedOdds, what, out draw);
    }

    public static bool Shoot(Bullet bullet, Fish fish, int decidedOdds, string what, out float draw)
    {
        int seed = s_NextSeed++;
        VortaEngine.Random.seed = seed;
        draw = VortaEngine.Random.value;
        VortaEngine.Random.seed = seed;
        bullet.transform.position = fish.transform.position;
        HitProcessor.OnBulletHitFish(bullet, fish);
        bool died = !fish.Alive;
        Assert.AreEqual(draw < Chance(decidedOdds), died, what + ": seed " + seed + " draws " + draw + " against " +
                        Chance(decidedOdds) + " (odds " + decidedOdds + ")");
        return died;
    }

    /// Shoots until the fish dies, every shot decided at the odds given.
    public static void Kill(Bullet bullet, Fish fish, int decidedOdds, string what)
    {
        for (int shot = 0; shot < 500; ++shot)
            if (Shoot(bullet, fish, decidedOdds, what))
                return;
        Assert.IsTrue(false, what + ": the fish survived 500 shots");
    }

    public static int Coins(int seat)
    {
        return FishGameManager.Instance.GetDataStore().Coins[seat].Value;
    }

    /// A generator that spawns nothing; the fish it lists are those that start in the scene.
    public static FishGenerator QuietGenerator(FishGameManager manager)
    {
        var generator = (FishGenerator)Made(new GameObject("Generator")).AddComponentOfType(typeof(FishGenerator));
        generator.generating = false;
        manager.Generator = generator;
        return generator;
    }

    /// Runs whole frames for the seconds given on the driven clock.
    public static void RunSeconds(float seconds)
    {
        BehaviourProbe.RunFrames((int)Math.Round(seconds * Fps));
    }

    /// The stored value of a key, unscrambled, as sqlite3 reads it; null when it has no record.
    public static int? Stored(string key)
    {
        string tables = Kit.Tables();
        if (Array.IndexOf(tables.Split(' '), key) < 0)
            return null;
        string text = Kit.Stored(key);
        if (text.Length == 0)
            return null;
        return int.Parse(text) ^ Kit.kMask;
    }
}
