using System;
using System.Collections.Generic;
using VortaEngine;

// The return per unit staked through the level's own rules: seeded shots of volleys of 1 to 4
// bullets (each bullet marked with its volley's size, as the spread launcher marks them, and each
// resolving one hit through the hit processor) on standing fish of the catalogue, the multiplier
// fish and the collection's items among them, at multipliers 1 to 3. Every registered rule answers
// once per hit, so the coins, the collection's pots and its completed sets not yet paid rise by
// 1 - cut per unit staked; a rule registered twice (a reload that left its handlers) would move
// the return far off. Many shots a frame, on fish that stood since an earlier frame; the standard
// error comes from batches of frames, the last batch taken once every delayed payout has landed.
public class ReturnRun
{
    static readonly string[] Kinds = { "snapper", "octopus", "clown", "tang", "angel", "grouper" };
    const int PerKind = 4;
    const int ShotsPerFrame = 400;
    const int FramesPerBatch = 10;
    const float SettleSeconds = 6;

    sealed class Slot
    {
        public Fish prefab;
        public Vector3 at;
        public Fish fish;
        public int bornFrame;
    }

    readonly FishGameManager manager;
    readonly FishCollectionBonus collection;
    readonly int shots;
    readonly float cut;
    readonly List<Slot> slots = new List<Slot>();
    readonly Dictionary<int, Bullet[]> bullets = new Dictionary<int, Bullet[]>();
    readonly List<double> batchGains = new List<double>(), batchStakes = new List<double>();
    int fired, frames;
    double staked, batchStake;
    long batchStart;
    float settleFrom = -1;

    public bool Finished { get; private set; }

    public ReturnRun(FishGameManager manager, int shots)
    {
        this.manager = manager;
        this.shots = shots;
        cut = KillDecision.Cut;
        collection = (FishCollectionBonus)VortaEngine.Object.FindFirstObjectOfType(typeof(FishCollectionBonus));
        manager.Generator.StopGeneration();
        foreach (Fish fish in VortaEngine.Object.FindObjectsOfTypeGeneric<Fish>())
            if (fish.Alive)
                fish.Remove();
        foreach (Fish kind in manager.Generator.GetFishPrefabs())
            if (kind != null && Array.IndexOf(Kinds, GameDesignData.Generation.catalogue[kind.KindIndex].name) >= 0)
                for (int i = 0; i < PerKind; ++i)
                    slots.Add(new Slot { prefab = kind });
        // Far enough apart that no net takes a neighbour.
        for (int i = 0; i < slots.Count; ++i)
            slots[i].at = new Vector3(-540 + 180 * (i % 7), -240 + 160 * (i / 7), 0);
        var launcher = (BulletLauncher)VortaEngine.Object.FindFirstObjectOfType(typeof(BulletLauncher));
        Player[] players = manager.Players;
        for (int n = 1; n <= 4; ++n)
        {
            var seats = new Bullet[players.Length];
            for (int s = 0; s < seats.Length; ++s)
            {
                // A still bullet: it never flies, explodes or holds a share of the escrow.
                var made = (GameObject)VortaEngine.Object.Instantiate(launcher.LowBullets[0].gameObject);
                made.SetActive(false);
                seats[s] = (Bullet)made.GetComponent(typeof(Bullet));
                seats[s].owner = players[s];
                ((VolleyMarker)made.GetComponent(typeof(VolleyMarker))).count = n;
            }
            bullets[n] = seats;
        }
        batchStart = Owed();
    }

    // Coins, pots and completed sets not yet paid, over the seats.
    long Owed()
    {
        GameDataStore store = manager.GetDataStore();
        long sum = 0;
        for (int s = 0; s < manager.Players.Length; ++s)
        {
            sum += store.Coins[s].Value;
            if (collection != null)
                sum += collection.pots[s].Value + collection.pendingPayouts[s].Value;
        }
        return sum;
    }

    public void Step()
    {
        ++frames;
        // The odds balancer sets the cut each second: the run keeps the one it started with.
        KillDecision.Cut = cut;
        var standing = new List<Slot>();
        foreach (Slot slot in slots)
        {
            if (slot.fish == null || !slot.fish.Alive)
            {
                slot.fish = (Fish)VortaEngine.Object.InstantiateAt(slot.prefab, slot.at, Quaternion.identity);
                slot.fish.RemoveMotionBehaviours();
                slot.bornFrame = frames;
            }
            else if (slot.bornFrame < frames)
            {
                standing.Add(slot);
            }
        }
        if (settleFrom < 0)
        {
            for (int k = 0; k < ShotsPerFrame && fired < shots && standing.Count > 0; ++k)
                Shoot(standing);
            if (fired >= shots)
                settleFrom = Time.time;
        }
        if (frames % FramesPerBatch == 0 && settleFrom < 0)
            CloseBatch();
        if (settleFrom >= 0 && Time.time - settleFrom >= SettleSeconds)
        {
            CloseBatch();
            Report();
            Finished = true;
        }
    }

    void Shoot(List<Slot> standing)
    {
        int n = VortaEngine.Random.RangeInt(1, 5);
        Bullet bullet = bullets[n][VortaEngine.Random.RangeInt(0, manager.Players.Length)];
        bullet.multiplier = VortaEngine.Random.RangeInt(1, 4);
        for (int b = 0; b < n && standing.Count > 0; ++b)
        {
            int i = VortaEngine.Random.RangeInt(0, standing.Count);
            Fish fish = standing[i].fish;
            bullet.transform.position = fish.transform.position;
            HitProcessor.OnBulletHitFish(bullet, fish);
            if (!fish.Alive)
                standing.RemoveAt(i);
        }
        ++fired;
        staked += bullet.multiplier;
        batchStake += bullet.multiplier;
    }

    void CloseBatch()
    {
        long now = Owed();
        batchGains.Add(now - batchStart);
        batchStakes.Add(batchStake);
        batchStart = now;
        batchStake = 0;
    }

    void Report()
    {
        double gained = 0;
        foreach (double g in batchGains)
            gained += g;
        double mean = gained / staked, squares = 0;
        for (int b = 0; b < batchGains.Count; ++b)
        {
            double d = batchGains[b] - mean * batchStakes[b];
            squares += d * d;
        }
        double error = Math.Sqrt(squares) / staked;
        Debug.LogMessage("GameProbe: return figures: " + fired + " shots, " + staked + " staked, " + gained + " owed, return " + mean.ToString("F4") +
                         " against " + (1 - cut).ToString("F4") + ", standard error " + error.ToString("F4") + " over " + batchGains.Count + " batches");
        Debug.LogMessage(Math.Abs(mean - (1 - cut)) <= 4 * error ? "GameProbe: the return is one less the cut within 4 standard errors"
                                                               : "GameProbe: the return is off by more than 4 standard errors");
    }
}
