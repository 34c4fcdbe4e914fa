using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;
using VortaEngine;

// Kills the player with SIGKILL, through libc, on a named money step's event, either inside the
// event (before the step's flush) or once the step's flush has run, so that a restart can show
// the step absent or whole. VORTA_KILL_STEP names the step and the moment:
//   refund-before, refund-after     the escrow's refund at the start of play (flushed in the step)
//   keyfish-before, keyfish-end,    seat 0 kills the key fish and wins a hunter, flushed by the
//   keyfish-after                   frame's commit: killed in the kill's event, at the end of its
//                                   frame before the commit, and in the next frame
//   catch-before, catch-after       seat 0's hunter catches a prey (flushed in the step)
//   set-before, set-end, set-after  seat 0 completes its collection set, flushed by the frame's
//                                   commit: the same three moments, all inside the payout delay
//   bonus-before, bonus-after       the completed set's amount, left pending by a stop, is paid at
//                                   the start of play: killed at its coin change, and at BonusPaid
// "seed" stores the escrow the refund steps need, "set-seed" a set short of its last item with a
// pot; each kills the run once they are durable. With no step the run reports and plays on.
// Every run appends "ready" with seat 0's coins, escrow, hunter multiplier, collection mask, pot,
// pending payout and the number of hunters swimming once play has started; each kill appends
// "killed ..." with the amounts the step paid.
public class GameProbe : MonoBehaviour
{
    const string StepsName = "step-kill.txt";
    const int kSigKill = 9;
    // The multipliers of the probe's shots on the key fish and on the set's last item.
    const int kKeyFishMultiplier = 7;
    const int kSetMultiplier = 3;
    const int kSeededPot = 50;
    // A shot decides at odds of about 60 at most: this many misses in a row do not happen.
    const int kMaxShots = 100000;
    static int frame;
    string step;
    bool reported;
    // The probe's target, made one frame before it is shot so that it has started.
    Fish target;
    Bullet bullet;
    int targetFrame;
    bool placedPrey;
    bool setCompleted;
    long paid;
    string killNextFrame;
    bool killAtFrameEnd;
    string killAtFrameEndWhy;
    FishCollectionBonus bonus;
    HunterFishReward reward;
    BulletCostEscrow.RefundHandler onRefunded;
    FishGameManager.FishDeathHandler onFishDied;
    FishGameManager.FishKilledHandler onFishKilled;
    FishGameManager.CoinsChangedHandler onCoinsChanged;
    FishCollectionBonus.ItemHandler onSetCompleted;
    FishCollectionBonus.AmountHandler onBonusPaid;

    [DllImport("libc", EntryPoint = "kill")]
    static extern int SendSignal(int pid, int signal);

    [DllImport("libc", EntryPoint = "getpid")]
    static extern int ProcessId();

    static void KillNow(string why)
    {
        File.AppendAllText(StepsName, "killed " + why + "\n");
        SendSignal(ProcessId(), kSigKill);
    }

    void Awake()
    {
        step = Environment.GetEnvironmentVariable("VORTA_KILL_STEP") ?? "";
        onRefunded = (seat, amount) => {
            if (step == "refund-before")
                KillNow("in the refund of " + amount + " to seat " + seat);
            else if (step == "refund-after")
                KillAtFrameEnd("after the refund's flush");
        };
        BulletCostEscrow.Refunded += onRefunded;
        // The pending amount's credit at the start of play: the coins are changed in memory, the
        // amount still pending, nothing flushed yet.
        onCoinsChanged = (player, coins, change) => {
            if (step == "bonus-before" && bonus != null && player != null && player.seatIndex == 0 &&
                change == bonus.pendingPayouts[0].Value)
                KillNow("in the coin change of the pending bonus of " + change + " to seat 0");
        };
        FishGameManager.CoinsChanged += onCoinsChanged;
    }

    void Start()
    {
        bonus = (FishCollectionBonus)VortaEngine.Object.FindFirstObjectOfType(typeof(FishCollectionBonus));
        reward = (HunterFishReward)VortaEngine.Object.FindFirstObjectOfType(typeof(HunterFishReward));
        if (bonus == null)
            return;
        onBonusPaid = (player, amount) => {
            if (step == "bonus-after" && player != null && player.seatIndex == 0)
                KillNow("after the bonus's flush: paid " + amount + " to seat 0");
        };
        bonus.BonusPaid += onBonusPaid;
    }

    void OnDestroy()
    {
        BulletCostEscrow.Refunded -= onRefunded;
        FishGameManager.CoinsChanged -= onCoinsChanged;
        if (onFishDied != null)
            FishGameManager.FishDied -= onFishDied;
        if (onFishKilled != null)
            FishGameManager.FishKilled -= onFishKilled;
        if (bonus != null && onBonusPaid != null)
            bonus.BonusPaid -= onBonusPaid;
        if (bonus != null && onSetCompleted != null)
            bonus.SetCompleted -= onSetCompleted;
    }

    void KillAtFrameEnd(string why)
    {
        killAtFrameEnd = true;
        killAtFrameEndWhy = why;
    }

    void Update()
    {
        if (Application.loadedLevel == 0)
        {
            if (++frame == 2)
                Application.LoadLevel(1);
            return;
        }
        ++frame;
        // The step's frame has ended and its commit has run.
        if (killNextFrame != null)
            KillNow(killNextFrame);
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || FishGameManager.GameState == 0 || manager.Players == null)
            return;
        if (!reported)
        {
            reported = true;
            Report(manager);
            Arm(manager);
            return;
        }
        if (target != null && frame > targetFrame)
            ShootTarget();
        if (!placedPrey && (step == "catch-before" || step == "catch-after"))
            PlacePrey();
    }

    // The step's flush has run by now; the frame's end-of-frame commit has not.
    void LateUpdate()
    {
        if (killAtFrameEnd)
            KillNow(killAtFrameEndWhy);
    }

    void OnApplicationQuit()
    {
        Debug.LogMessage("GameProbe: done");
    }

    void Report(FishGameManager manager)
    {
        GameDataStore store = manager.GetDataStore();
        var line = new StringBuilder("ready");
        for (int s = 0; s < manager.Players.Length; ++s)
            line.Append(' ').Append(store.Coins[s].Value).Append('/').Append(store.InFlightCost[s].Value);
        line.Append(" seat 0: hunter ").Append(reward != null ? reward.storedMultipliers[0].Value : 0);
        if (bonus != null)
            line.Append(" mask ").Append(bonus.storedMasks[0].Value).Append(" pot ").Append(bonus.pots[0].Value)
                .Append(" pending ").Append(bonus.pendingPayouts[0].Value);
        line.Append(" hunters ").Append(Hunters(0));
        File.AppendAllText(StepsName, line + "\n");
        Debug.LogMessage("GameProbe: " + line);
    }

    static int Hunters(int seat)
    {
        int count = 0;
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(HunterFishMouth)))
        {
            var mouth = (HunterFishMouth)found;
            if (mouth != null && mouth.player != null && mouth.player.seatIndex == seat)
                ++count;
        }
        return count;
    }

    static HunterFishMouth HunterOf(int seat)
    {
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(HunterFishMouth)))
        {
            var mouth = (HunterFishMouth)found;
            if (mouth != null && mouth.player != null && mouth.player.seatIndex == seat)
                return mouth;
        }
        return null;
    }

    void Arm(FishGameManager manager)
    {
        GameDataStore store = manager.GetDataStore();
        if (step == "seed")
        {
            for (int s = 0; s < manager.Players.Length; ++s)
            {
                store.Coins[s].SetNow(1000);
                store.InFlightCost[s].SetNow(10 * (s + 1));
            }
            BulletCostEscrow.FlushMoney();
            KillNow("after seeding");
            return;
        }
        if (step == "set-seed")
        {
            // Every item but the last collected, and a pot.
            bonus.storedMasks[0].SetNow((1 << (bonus.ItemCount - 1)) - 1);
            bonus.pots[0].SetNow(kSeededPot);
            BulletCostEscrow.FlushMoney();
            KillNow("after seeding the set");
            return;
        }
        if (!step.StartsWith("keyfish-") && !step.StartsWith("catch-") && !step.StartsWith("set-"))
            return;
        // Only the probe's fish and the hunters swim, so that no other fish shares a shot or meets
        // the hunter.
        if (manager.Generator != null)
            manager.Generator.StopGeneration();
        foreach (VortaEngine.Object found in VortaEngine.Object.FindObjectsOfType(typeof(Fish)))
        {
            var fish = (Fish)found;
            if (fish != null && fish.Alive && fish.GetComponent(typeof(HunterFishMouth)) == null)
                fish.Remove();
        }
        // Joined after the rules: the kill comes once they have handled the death.
        onFishDied = OnFishDied;
        FishGameManager.FishDied += onFishDied;
        onFishKilled = (player, total, fish, by) => {
            if (by == bullet)
                paid += total;
        };
        FishGameManager.FishKilled += onFishKilled;
        if (step.StartsWith("keyfish-"))
            MakeTarget(manager, reward.keyFish, kKeyFishMultiplier);
        else if (step.StartsWith("set-"))
        {
            onSetCompleted = (player, item, index) => {
                if (player == null || player.seatIndex != 0)
                    return;
                if (step == "set-before")
                    KillNow("in the completed set of seat 0");
                setCompleted = true;
            };
            bonus.SetCompleted += onSetCompleted;
            MakeTarget(manager, bonus.items[bonus.ItemCount - 1], kSetMultiplier);
        }
    }

    void MakeTarget(FishGameManager manager, Fish prefab, int multiplier)
    {
        target = (Fish)VortaEngine.Object.Instantiate(prefab);
        if (manager.Generator != null)
            target.transform.parent = manager.Generator.transform;
        Rect area = manager.FishArea;
        target.transform.position = new Vector3(area.x + area.width / 2, area.y + area.height / 2, 0);
        targetFrame = frame;
        var holder = new GameObject("Probe Bullet");
        holder.SetActive(false);
        bullet = (Bullet)holder.AddComponentOfType(typeof(Bullet));
        bullet.owner = manager.Players[0];
        bullet.multiplier = multiplier;
    }

    // Shots through the hit processor until the fish dies, all in this frame.
    void ShootTarget()
    {
        Fish shot = target;
        target = null;
        for (int i = 0; i < kMaxShots && shot.Alive; ++i)
        {
            bullet.transform.position = shot.transform.position;
            HitProcessor.OnBulletHitFish(bullet, shot);
        }
        if (shot.Alive)
            Debug.LogErrorMessage("GameProbe: " + shot.name + " survived " + kMaxShots + " shots");
        else if (step == "keyfish-end" || (step == "set-end" && setCompleted))
            KillAtFrameEnd("at the end of the frame of the " + (setCompleted ? "completed set" : "key-fish kill") +
                           ", before its commit");
        else if (step == "keyfish-after")
            killNextFrame = "after the key-fish kill's flush: paid " + paid + " with multiplier " + bullet.multiplier +
                            " for seat 0";
        else if (step == "set-after" && setCompleted)
            killNextFrame = "after the completed set's flush: paid " + paid + " and pending " +
                            bonus.pendingPayouts[0].Value + " for seat 0";
    }

    // A prey where seat 0's hunter swims: the hunter's own trigger catches it.
    void PlacePrey()
    {
        placedPrey = true;
        HunterFishMouth mouth = HunterOf(0);
        if (mouth == null)
        {
            Debug.LogErrorMessage("GameProbe: no hunter swims for seat 0");
            return;
        }
        var prey = (Fish)VortaEngine.Object.Instantiate(reward.prey[0]);
        FishGameManager manager = FishGameManager.Instance;
        if (manager.Generator != null)
            prey.transform.parent = manager.Generator.transform;
        prey.transform.position = mouth.transform.position;
    }

    void OnFishDied(Player player, Bullet by, Fish fish)
    {
        if (player == null || player.seatIndex != 0 || by == null)
            return;
        if (by == bullet && step == "keyfish-before")
            KillNow("in the key-fish kill of seat 0");
        if (by.gameObject.name != GameDesignData.Hunter.catchBulletName)
            return;
        long caught = (long)fish.odds * by.multiplier;
        if (step == "catch-before")
            KillNow("in the catch of seat 0's hunter");
        else if (step == "catch-after")
            KillAtFrameEnd("after the catch's flush: paid " + caught + " to seat 0");
    }
}
