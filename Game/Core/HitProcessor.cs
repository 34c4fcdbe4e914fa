using System.Collections.Generic;
using VortaEngine;

/// Resolves a bullet's hit on a fish: which fish are at stake by the hit fish's kind, their summed
/// odds after the registered modifiers, the kill decision, the deaths, the winnings and the events.
/// Everything is class-wide; the behaviour keeps no state of its own.
/// Each resolution takes a fish at most once and only while it is alive, and pays only the fish
/// whose `Fish.Die` it saw kill them, so two colliders of one fish, a repeated won entry or a
/// part-fish list naming a prefab twice never pay a fish twice.
public class HitProcessor : MonoBehaviour
{
    /// An odds or reward adjustment: mode 1 adds the value, every other mode multiplies by it.
    public class OperatorOddFix
    {
        public int Mode = 1;
        public int Value;

        public OperatorOddFix(int mode, int value)
        {
            Mode = mode;
            Value = value;
        }
    }

    public delegate OperatorOddFix OddsModifier(Player player, Bullet bullet, Fish evaluated, Fish reference);
    public delegate void HitHandler(bool flag, Player player, Bullet bullet, Fish hit);
    public delegate void OtherKindCallback(Bullet bullet, Fish fish);

    /// Raised once for every resolved hit on a live fish; the flag is set when the summed odds were 0.
    public static HitHandler HitResult;
    /// Raised as the last step of a resolved hit; the flag is set when the hit fish no longer lives.
    public static HitHandler HitDone;
    /// Called for a fish whose kind string is missing or none of the five kinds; may be empty.
    public static OtherKindCallback OtherKindHandler;
    /// Kind string to 0..4, built on first use from the design's five kind strings.
    public static Dictionary<string, int> KindTable;
    /// The registered modifiers, each keyed by itself; enumerated in registration order.
    public static OrderedRegistry KillOddsModifiers;
    public static OrderedRegistry RewardModifiers;

    /// A map from a delegate to itself that enumerates in the order the delegates were added.
    /// Adding a delegate already registered leaves it where it is.
    public class OrderedRegistry
    {
        readonly List<OddsModifier> order = new List<OddsModifier>();

        public int Count { get { return order.Count; } }

        public OddsModifier GetByIndex(int index)
        {
            return order[index];
        }

        public bool ContainsKey(OddsModifier modifier)
        {
            return order.Contains(modifier);
        }

        public void Add(OddsModifier modifier)
        {
            if (!order.Contains(modifier))
                order.Add(modifier);
        }

        public void Remove(OddsModifier modifier)
        {
            order.Remove(modifier);
        }
    }

    const int kNet = 0;
    const int kBomb = 1;
    const int kGroup = 2;
    const int kSingle = 3;
    const int kChain = 4;

    /// Entry point: dispatches the hit by the fish's kind string.
    public static void OnBulletHitFish(Bullet bullet, Fish fish)
    {
        if (bullet == null || fish == null)
            return;
        if (KindTable == null)
        {
            string[] kinds = GameDesignData.Hits.kindStrings;
            KindTable = new Dictionary<string, int>(5);
            for (int i = 0; i < kinds.Length; ++i)
                KindTable[kinds[i]] = i;
        }
        int kind;
        if (fish.kind == null || !KindTable.TryGetValue(fish.kind, out kind))
        {
            if (OtherKindHandler != null)
                OtherKindHandler(bullet, fish);
            return;
        }
        switch (kind)
        {
            case kNet: ResolveNetHit(bullet, fish); break;
            case kBomb: ResolveBombHit(bullet, fish); break;
            case kGroup: ResolveGroupHit(bullet, fish); break;
            case kSingle: ResolveHit(bullet, fish); break;
            case kChain: ResolveChainHit(bullet, fish); break;
        }
    }

    /// Registers each given modifier (none is skipped).
    public static void AddOddsModifiers(OddsModifier killModifier, OddsModifier rewardModifier)
    {
        if (KillOddsModifiers == null)
            KillOddsModifiers = new OrderedRegistry();
        if (RewardModifiers == null)
            RewardModifiers = new OrderedRegistry();
        if (killModifier != null)
            KillOddsModifiers.Add(killModifier);
        if (rewardModifier != null)
            RewardModifiers.Add(rewardModifier);
    }

    /// Removes each given modifier from its registry.
    public static void RemoveOddsModifiers(OddsModifier killModifier, OddsModifier rewardModifier)
    {
        if (killModifier != null && KillOddsModifiers != null)
            KillOddsModifiers.Remove(killModifier);
        if (rewardModifier != null && RewardModifiers != null)
            RewardModifiers.Remove(rewardModifier);
    }

    /// The evaluated fish's odds after the kill-odds modifiers: all additions, then all products.
    public static int ApplyKillOddsModifiers(Player player, Bullet bullet, Fish evaluated, Fish reference)
    {
        return Modified(KillOddsModifiers, player, bullet, evaluated, reference);
    }

    /// The evaluated fish's reward multiple after the reward modifiers, computed like the odds.
    public static int ComputeReward(Player player, Bullet bullet, Fish evaluated, Fish reference)
    {
        return Modified(RewardModifiers, player, bullet, evaluated, reference);
    }

    static int Modified(OrderedRegistry registry, Player player, Bullet bullet, Fish evaluated, Fish reference)
    {
        int v = evaluated.odds;
        if (registry == null || registry.Count == 0)
            return v;
        List<OperatorOddFix> products = null;
        // A modifier may add or remove modifiers: walk a copy.
        OddsModifier[] modifiers = new OddsModifier[registry.Count];
        for (int i = 0; i < modifiers.Length; ++i)
            modifiers[i] = registry.GetByIndex(i);
        for (int i = 0; i < modifiers.Length; ++i)
        {
            OperatorOddFix fix = modifiers[i](player, bullet, evaluated, reference);
            if (fix == null)
                continue;
            if (fix.Mode == 1)
                v = v + fix.Value;
            else
            {
                if (products == null)
                    products = new List<OperatorOddFix>();
                products.Add(fix);
            }
        }
        if (products != null)
            for (int i = 0; i < products.Count; ++i)
                v = v * products[i].Value;
        return v;
    }

    /// The fish one resolution has taken, in order; each only once.
    sealed class Taken
    {
        public readonly List<Fish> list = new List<Fish>();
        readonly HashSet<int> ids = new HashSet<int>();

        public bool Has(Fish fish)
        {
            return ids.Contains(fish.instanceIdentifier);
        }

        /// False when the fish is dead or was taken already.
        public bool Take(Fish fish)
        {
            if (fish == null || !fish.Alive || !ids.Add(fish.instanceIdentifier))
                return false;
            list.Add(fish);
            return true;
        }
    }

    static bool IsOrdinary(Fish fish)
    {
        return fish != null && fish.Alive && fish.kind == GameDesignData.Hits.kindStrings[kNet];
    }

    // Kills the fish; true only when this call is what killed it.
    static bool Kill(Fish fish, Player player, Bullet bullet, float delay)
    {
        if (fish == null || !fish.Alive)
            return false;
        fish.Die(player, bullet, delay);
        return !fish.Alive;
    }

    static void Pay(Player player, Bullet bullet, Fish hit, long total, bool locked)
    {
        if (total == 0)
            return;
        int paid = Saturated(total);
        if (paid != total)
            Debug.LogWarningMessage("hit processor: a total of " + total + " is paid as " + paid);
        if (player != null)
            player.AddWinnings(paid);
        if (FishGameManager.FishKilled != null)
            FishGameManager.FishKilled(player, paid, hit, bullet);
        if (locked && FishGameManager.LockedKill != null)
            FishGameManager.LockedKill(player);
    }

    static void RaiseHitResult(bool zeroOdds, Player player, Bullet bullet, Fish hit)
    {
        if (HitResult != null)
            HitResult(zeroOdds, player, bullet, hit);
    }

    static void RaiseHitDone(Player player, Bullet bullet, Fish hit)
    {
        if (HitDone != null)
            HitDone(!hit.Alive, player, bullet, hit);
    }

    static int Saturated(long value)
    {
        return value > int.MaxValue ? int.MaxValue : value < int.MinValue ? int.MinValue : (int)value;
    }

    static List<KillDecision.Entry> NoExtras = new List<KillDecision.Entry>();

    /// A fish resolved alone (the freeze fish): a kill starts a freeze whatever it pays.
    public static void ResolveHit(Bullet bullet, Fish hit)
    {
        if (!hit.Alive)
            return;
        Player player = bullet.owner;
        int multiplier = bullet.multiplier;
        bool locked = bullet.locked;
        int odds = ApplyKillOddsModifiers(player, bullet, hit, hit);
        List<KillDecision.Entry> won = KillDecision.Decide(new KillDecision.Entry(0, odds), NoExtras);
        RaiseHitResult(odds == 0, player, bullet, hit);
        if (won.Count == 0)
            return;
        // Written before the death: its handlers (the catch popup, the books) read this kill's
        // reward, not one left from before.
        int reward = ComputeReward(player, bullet, hit, hit);
        hit.rewardMultiple = reward;
        if (!Kill(hit, player, bullet, 0))
            return;
        Pay(player, bullet, hit, (long)multiplier * reward, locked);
        FishGameManager.Frozen = true;
        if (FishGameManager.FreezeBegan != null)
            FishGameManager.FreezeBegan();
        StartFreezeTimer();
        RaiseHitDone(player, bullet, hit);
    }

    // A new object whose timer ends the freeze.
    static void StartFreezeTimer()
    {
        GameObject timer = new GameObject(GameDesignData.Hits.freezeTimerName);
        timer.AddComponentOfType(typeof(FreezeTimer));
    }

    /// The ordinary fish: the shot may take live ordinary neighbours under its net with it; the
    /// fish won die half a second apart and are paid once, together.
    public static void ResolveNetHit(Bullet bullet, Fish hit)
    {
        if (!hit.Alive)
            return;
        Player player = bullet.owner;
        int multiplier = bullet.multiplier;
        bool locked = bullet.locked;
        Taken candidates = new Taken();
        candidates.Take(hit);
        RaycastHit[] cast = Physics.SphereCastAllInfinite(bullet.transform.position - Bullet.FarOffset,
                                                          bullet.hitRadius * 0.6F, Vector3.axisZ);
        List<Fish> neighbours = new List<Fish>();
        for (int i = 0; cast != null && i < cast.Length; ++i)
        {
            Fish f = FishOf(cast[i]);
            if (f == null || f == hit || !IsOrdinary(f) || f.netExempt)
                continue;
            if (candidates.Take(f))
                neighbours.Add(f);
        }
        List<KillDecision.Entry> extras = new List<KillDecision.Entry>(neighbours.Count);
        for (int i = 0; i < neighbours.Count; ++i)
            extras.Add(new KillDecision.Entry(neighbours[i].Id, ApplyKillOddsModifiers(player, bullet, neighbours[i], hit)));
        KillDecision.Entry main = new KillDecision.Entry(hit.Id, ApplyKillOddsModifiers(player, bullet, hit, hit));
        List<KillDecision.Entry> won = KillDecision.Decide(main, extras);
        long total = 0;
        int k = 0;
        HashSet<int> killedIds = new HashSet<int>();
        for (int i = 0; i < won.Count; ++i)
        {
            if (!killedIds.Add(won[i].Key))
                continue;
            Fish f = null;
            for (int j = 0; j < candidates.list.Count && f == null; ++j)
                if (candidates.list[j].Id == won[i].Key)
                    f = candidates.list[j];
            if (f == null)
                continue;
            f.rewardMultiple = ComputeReward(player, bullet, f, hit);
            if (Kill(f, player, bullet, 0.5F * k))
                total += (long)f.rewardMultiple * multiplier;
            ++k;
        }
        RaiseHitResult(main.Odds == 0, player, bullet, hit);
        Pay(player, bullet, hit, total, locked);
        RaiseHitDone(player, bullet, hit);
    }

    /// The bomb: takes the live ordinary fish around it until their rewards pass its cap (the
    /// one that passes it stays in); its own odds and reward do not count.
    public static void ResolveBombHit(Bullet bullet, Fish hit)
    {
        if (!hit.Alive)
            return;
        Player player = bullet.owner;
        int multiplier = bullet.multiplier;
        bool locked = bullet.locked;
        Taken taken = new Taken();
        taken.Take(hit);
        long rewards = 0;
        long odds = 0;
        RaycastHit[] cast = Physics.SphereCastAllInfinite(bullet.transform.position - Bullet.FarOffset,
                                                          hit.bombRadius, Vector3.axisZ);
        for (int i = 0; cast != null && i < cast.Length; ++i)
        {
            Fish f = FishOf(cast[i]);
            if (IsOrdinary(f) && taken.Take(f))
            {
                odds += ApplyKillOddsModifiers(player, bullet, f, hit);
                f.rewardMultiple = ComputeReward(player, bullet, f, hit);
                rewards += f.rewardMultiple;
            }
            if (rewards > hit.bombRewardCap)
                break;
        }
        Settle(player, bullet, hit, multiplier, locked, taken.list, false, odds, FishGameManager.BombWin);
    }

    /// The group fish: takes every live ordinary fish of its linked kinds with it.
    public static void ResolveGroupHit(Bullet bullet, Fish hit)
    {
        if (!hit.Alive)
            return;
        Player player = bullet.owner;
        Taken taken = new Taken();
        long odds = TakeWithLinked(player, bullet, hit, hit, taken, null);
        Settle(player, bullet, hit, bullet.multiplier, bullet.locked, taken.list, true, odds, FishGameManager.GroupWin);
    }

    /// The chain fish: sets off every live group fish, each with the live fish of its linked
    /// kinds; a kind is taken only once over the whole chain.
    public static void ResolveChainHit(Bullet bullet, Fish hit)
    {
        if (!hit.Alive)
            return;
        Player player = bullet.owner;
        Taken taken = new Taken();
        taken.Take(hit);
        hit.rewardMultiple = ComputeReward(player, bullet, hit, hit);
        long odds = ApplyKillOddsModifiers(player, bullet, hit, hit);
        HashSet<int> seen = new HashSet<int>();
        List<Fish> groups = LiveFishOfKind(kChainedKindIndex);
        for (int i = 0; groups != null && i < groups.Count; ++i)
            odds += TakeWithLinked(player, bullet, groups[i], hit, taken, seen);
        Settle(player, bullet, hit, bullet.multiplier, bullet.locked, taken.list, true, odds, FishGameManager.ChainWin);
    }

    // Takes a live fish (valued against the reference) and the live ordinary fish of the kinds it
    // links (valued against it), each kind only once when `seen` is given; answers their summed
    // odds, 0 when the fish was dead or taken already.
    static long TakeWithLinked(Player player, Bullet bullet, Fish fish, Fish reference, Taken taken, HashSet<int> seen)
    {
        if (!taken.Take(fish))
            return 0;
        // The linked maps are looked up first, as the fish's own reward is written after.
        List<List<Fish>> linked = new List<List<Fish>>();
        Fish[] parts = fish.partFish;
        for (int j = 0; parts != null && j < parts.Length; ++j)
        {
            if (parts[j] == null || (seen != null && !seen.Add(parts[j].KindIndex)))
                continue;
            List<Fish> live = LiveFishOfKind(parts[j].KindIndex);
            if (live != null)
                linked.Add(live);
        }
        fish.rewardMultiple = ComputeReward(player, bullet, fish, reference);
        long odds = ApplyKillOddsModifiers(player, bullet, fish, reference);
        for (int j = 0; j < linked.Count; ++j)
            for (int m = 0; m < linked[j].Count; ++m)
            {
                Fish f = linked[j][m];
                if (!IsOrdinary(f) || !taken.Take(f))
                    continue;
                f.rewardMultiple = ComputeReward(player, bullet, f, fish);
                odds += ApplyKillOddsModifiers(player, bullet, f, fish);
            }
        return odds;
    }

    // The end of a bomb, group or chain hit: one decision on the summed odds; on a win the listed
    // fish die in order (the hit fish first) and the kind's win and the payment carry the rewards
    // of the fish this resolution killed, the hit fish's only when it is paid.
    static void Settle(Player player, Bullet bullet, Fish hit, int multiplier, bool locked, List<Fish> listed,
                       bool hitPaid, long odds, FishGameManager.PlayerTotalHandler win)
    {
        int summed = Saturated(odds);
        List<KillDecision.Entry> won = KillDecision.Decide(new KillDecision.Entry(0, summed), NoExtras);
        RaiseHitResult(summed == 0, player, bullet, hit);
        if (won.Count == 0)
            return;
        // A hit fish that is not paid (the bomb) dies telling a reward of 0, not an earlier one.
        if (!hitPaid)
            hit.rewardMultiple = 0;
        long total = 0;
        for (int i = 0; i < listed.Count; ++i)
            if (Kill(listed[i], player, bullet, 0) && (hitPaid || listed[i] != hit))
                total += (long)listed[i].rewardMultiple * multiplier;
        if (win != null)
            win(player, Saturated(total));
        Pay(player, bullet, hit, total, locked);
        RaiseHitDone(player, bullet, hit);
    }

    // The generator's live fish of a kind index, copied (a kill changes the map); null when the
    // scene has no generator or no fish of that kind spawned yet.
    static List<Fish> LiveFishOfKind(int kindIndex)
    {
        FishGameManager manager = FishGameManager.Instance;
        FishGenerator generator = manager != null ? manager.Generator : null;
        if (generator == null || generator.liveByKind == null || kindIndex < 0 || kindIndex >= generator.liveByKind.Length)
            return null;
        Dictionary<int, Fish> map = generator.liveByKind[kindIndex];
        return map == null ? null : new List<Fish>(map.Values);
    }

    // The chain fish sets off the generator's fish of catalogue kind 2.
    const int kChainedKindIndex = 2;

    static Fish FishOf(RaycastHit cast)
    {
        Transform t = cast.transform;
        return t == null ? null : (Fish)t.GetComponent(typeof(Fish));
    }
}
