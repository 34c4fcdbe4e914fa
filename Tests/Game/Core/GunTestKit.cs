using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// What the gun, launcher and bullet cases share: a manager with its store, seats made from a gun
// template by the player's own start-up, the shots the fire event tells, and frames at 100 per
// second of the real player loop.
public static class GunTestKit
{
    public const int Fps = 100;
    static readonly List<GameObject> s_Made = new List<GameObject>();
    static int s_CaptureBefore;

    /// Each told shot as (seat, cost, engine time).
    public static readonly List<string> Shots = new List<string>();
    public static readonly List<float> ShotTimes = new List<float>();
    static FishGameManager.GunFiredHandler s_Recorder;

    public static GameObject Made(GameObject made)
    {
        s_Made.Add(made);
        return made;
    }

    public static GameDataStore Begin(string caseName)
    {
        Kit.Begin(caseName);
        s_CaptureBefore = Time.captureFramerate;
        Time.captureFramerate = Fps;
        PoolDesign.poolTagTypeName = "IPoolItem";
        GameObject manager = Made(new GameObject("Manager"));
        manager.AddComponentOfType(typeof(GameDataStore));
        var m = (FishGameManager)manager.AddComponentOfType(typeof(FishGameManager));
        m.FishArea = new Rect(-683, -384, 1366, 768);
        m.BetSteps = new[] { 100, 500, 1000 };
        Shots.Clear();
        ShotTimes.Clear();
        s_Recorder = (player, gun, cost) => {
            Shots.Add(player.seatIndex + ":" + cost);
            ShotTimes.Add(Time.time);
        };
        FishGameManager.GunFired += s_Recorder;
        return FishGameManager.Instance.GetDataStore();
    }

    public static void End()
    {
        FishGameManager.GunFired -= s_Recorder;
        foreach (GameObject made in s_Made)
            if (made != null)
                VortaEngine.Object.DestroyImmediateNoFlag(made);
        s_Made.Clear();
        Time.captureFramerate = s_CaptureBefore;
        Kit.End();
    }

    /// A gun template (inactive, so it never runs itself) with a body, a turret, a muzzle and a
    /// barrel, the way a gun prefab is built.
    public static Gun Template(string name, int level)
    {
        GameObject root = Made(new GameObject(name));
        root.SetActive(false);
        var gun = (Gun)root.AddComponentOfType(typeof(Gun));
        gun.Level = level;
        GameObject turret = new GameObject("Turret");
        turret.transform.parent = root.transform;
        GameObject body = new GameObject("Body");
        body.transform.parent = turret.transform;
        body.transform.localPosition = new Vector3(0, 10, 0);
        GameObject muzzle = new GameObject("Muzzle");
        muzzle.transform.parent = body.transform;
        muzzle.transform.localPosition = new Vector3(0, 40, 0);
        gun.turret = turret.transform;
        gun.body = body.transform;
        gun.Muzzle = muzzle.transform;
        gun.Barrel = muzzle.transform;
        return gun;
    }

    /// A seat whose player makes its gun from the templates at its start (one template for all
    /// six levels when one is given), its coins and bet stored.
    public static Player Seat(int seatIndex, Vector3 position, int coins, int bet, params Gun[] templates)
    {
        GameDataStore store = FishGameManager.Instance.GetDataStore();
        store.Coins[seatIndex].SetNow(coins);
        store.Bet[seatIndex].SetNow(bet);
        GameObject seat = Made(new GameObject("Seat" + seatIndex));
        seat.transform.position = position;
        seat.SetActive(false);
        var player = (Player)seat.AddComponentOfType(typeof(Player));
        player.seatIndex = seatIndex;
        var prefabs = new Gun[6];
        for (int i = 0; i < prefabs.Length; ++i)
            prefabs[i] = templates.Length == 1 ? templates[0] : templates[i];
        player.gunPrefabs = prefabs;
        seat.SetActive(true);
        return player;
    }

    /// Runs frames until the seat's gun has started (it takes its owner at its start); the
    /// templates are inactive, so the gun is activated here.
    public static Gun Ready(Player player)
    {
        for (int i = 0; i < 5 && player.gun == null; ++i)
            BehaviourProbe.RunFrames(1);
        Assert.IsTrue(player.gun != null, "the seat made its gun");
        player.gun.gameObject.SetActive(true);
        for (int i = 0; i < 5 && player.gun.Owner == null; ++i)
            BehaviourProbe.RunFrames(1);
        Assert.IsTrue(player.gun.Owner == player, "the seat's gun started");
        return player.gun;
    }

    /// A seat at the origin with one gun template for every level, its gun started.
    public static Gun SeatGun(int seatIndex, int coins, int bet)
    {
        return Ready(Seat(seatIndex, Vector3.zero, coins, bet, Template("Gun", 0)));
    }

    /// The launched bullets still flying: active, owned and not exploded (prefabs have no owner).
    public static List<Bullet> LiveBullets()
    {
        var found = new List<Bullet>();
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(Bullet)))
        {
            var b = (Bullet)o;
            if (b.gameObject.activeSelf && b.owner != null && !b.exploded)
                found.Add(b);
        }
        return found;
    }

    public static void Near(float expected, float actual, float tolerance, string what)
    {
        Assert.IsTrue(Math.Abs(expected - actual) <= tolerance, what + ": expected " + expected + " but was " + actual);
    }
}
