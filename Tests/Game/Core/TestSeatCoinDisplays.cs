using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The seat coin displays: the stack a kill queues by mode, kind, odds and multiplier; the side
// stack of the second value, restored at the set-up; the badge at the coin limit; and both
// displays leaving the manager's events when destroyed.
public static class TestSeatCoinDisplays
{
    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            M.End();
        }
    }

    // The seat's stack manager holds still (no update takes the queue) so that a test reads it.
    static CoinStackManager Stacks(Player player)
    {
        GameObject holder = M.Made(new GameObject("Stacks" + player.seatIndex));
        holder.transform.parent = player.transform;
        var stacks = (CoinStackManager)holder.AddComponentOfType(typeof(CoinStackManager));
        stacks.enabled = false;
        var column = (SideCoinColumn)M.Made(new GameObject("SideColumn")).AddComponentOfType(typeof(SideCoinColumn));
        GameObject label = new GameObject("Label");
        label.transform.parent = column.transform;
        column.valueLabel = (qirnLabelMesh)label.AddComponentOfType(typeof(qirnLabelMesh));
        stacks.sideColumnPrefab = column;
        return stacks;
    }

    static string Queued(CoinStackManager stacks)
    {
        FieldInfo field = typeof(CoinStackManager).GetField("pendingStacks", BindingFlags.Instance | BindingFlags.NonPublic);
        var queue = (Queue<CoinStackDataToView>)field.GetValue(stacks);
        var items = new List<string>();
        foreach (CoinStackDataToView v in queue)
            items.Add(v.value + "/" + v.odds + "/" + v.multiplier);
        queue.Clear();
        return string.Join(",", items.ToArray());
    }

    static bool HasSideColumn(CoinStackManager stacks)
    {
        return stacks.GetComponentInChildren(typeof(SideCoinColumn)) != null;
    }

    static Fish NewFish(string kind, int odds)
    {
        var fish = (Fish)M.Made(new GameObject("Fish")).AddComponentOfType(typeof(Fish));
        fish.kind = kind;
        fish.odds = odds;
        return fish;
    }

    static Bullet NewBullet(int multiplier)
    {
        GameObject holder = M.Made(new GameObject("Bullet"));
        holder.SetActive(false);
        var bullet = (Bullet)holder.AddComponentOfType(typeof(Bullet));
        bullet.multiplier = multiplier;
        return bullet;
    }

    public static void AKillQueuesAStackByModeKindAndMultiplier()
    {
        Run(() => {
            FishGameManager manager = M.NewManager("DisplayStacks", 7, true);
            var panel = (CoinStackPanel)M.Made(new GameObject("Panel")).AddComponentOfType(typeof(CoinStackPanel));
            Player[] players = M.SetUpWithSeats(manager, 0, 0, 2, 2);
            BehaviourProbe.RunFrames(1);
            CoinStackManager stacks = Stacks(players[1]);
            Assert.IsTrue(FishGameManager.FishKilled != null, "the panel joined the kills");
            FishGameManager.FishKilled(players[1], 100, NewFish(GameDesignData.Hits.kindStrings[0], 20), NewBullet(5));
            Assert.AreEqual("", Queued(stacks), "a kill before the set-up's hand-over finds no manager and shows nothing");
            panel.OnSetupDone();
            string ordinary = GameDesignData.Hits.kindStrings[0];
            string bomb = GameDesignData.Hits.kindStrings[1];
            var cases = new[] {
                new { mode = 0, kind = ordinary, odds = 20, total = 200, multiplier = 5, expected = "200/20/5" },  // a doubled reward keeps the base odds' height
                new { mode = 1, kind = bomb, odds = 40, total = 1000, multiplier = 30, expected = "1000/33/30" },
                new { mode = 0, kind = bomb, odds = 40, total = 29, multiplier = 30, expected = "29/0/30" },
                new { mode = 2, kind = ordinary, odds = 20, total = 200, multiplier = 5, expected = "" },
                new { mode = 3, kind = bomb, odds = 40, total = 1000, multiplier = 30, expected = "" },
            };
            GameDataStore store = manager.GetDataStore();
            foreach (var c in cases)
            {
                store.Mode.SetNow((GameMode)c.mode);
                FishGameManager.FishKilled(players[1], c.total, NewFish(c.kind, c.odds), NewBullet(c.multiplier));
                Assert.AreEqual(c.expected, Queued(stacks), "mode " + c.mode + ", " + c.kind + ", total " + c.total + ", multiplier " + c.multiplier);
            }
        });
    }

    public static void TheSideStackFollowsTheSecondValueAndIsRestoredAtTheSetup()
    {
        foreach (int stored in new[] { 0, 150 })
        {
            Run(() => {
                FishGameManager manager = M.NewManager("DisplaySide" + stored, 7, true);
                manager.GetDataStore().SecondCounter[2].SetNow(stored);
                var panel = (CoinStackPanel)M.Made(new GameObject("Panel")).AddComponentOfType(typeof(CoinStackPanel));
                Player[] players = M.SetUpWithSeats(manager, 2, 2);
                BehaviourProbe.RunFrames(1);
                CoinStackManager stacks = Stacks(players[0]);
                panel.OnSetupDone();
                Assert.AreEqual(stored != 0, HasSideColumn(stacks), "a stored second value of " + stored + " shows a side stack at the set-up");
                if (stored != 0)
                    Assert.AreEqual(stored.ToString(), ((SideCoinColumn)stacks.GetComponentInChildren(typeof(SideCoinColumn))).valueLabel.text, "showing it");
                FishGameManager.SecondValueChanged(players[0], 70);
                Assert.IsTrue(HasSideColumn(stacks), "a change shows it");
                FishGameManager.SecondValueChanged(players[0], 0);
                BehaviourProbe.RunFrames(1);
                Assert.IsFalse(HasSideColumn(stacks), "0 removes it");
            });
        }
    }

    static int Badges(Player player)
    {
        int n = 0;
        for (int i = 0; i < player.transform.childCount; ++i)
            if (player.transform.GetChild(i).GetComponent(typeof(qirnSpriteAnimator)) != null)
                ++n;
        return n;
    }

    public static void TheBadgeShowsFromTheCoinLimitOnceAndGoesBelowIt()
    {
        Run(() => {
            FishGameManager manager = M.NewManager("DisplayBadge", 7, true);
            manager.GetDataStore().Coins[1].SetNow(GameConstants.MaxCoins + 5);
            var badge = (HighCoinsBadge)M.Made(new GameObject("Badge")).AddComponentOfType(typeof(HighCoinsBadge));
            GameObject prefab = M.Made(new GameObject("BadgePrefab"));
            prefab.AddComponentOfType(typeof(qirnSpriteAnimator));
            badge.badgePrefab = prefab;
            Player[] players = M.SetUpWithSeats(manager, 1, 1, 3, 3);
            BehaviourProbe.RunFrames(1);
            badge.OnSetupDone();
            Assert.AreEqual(1, Badges(players[0]), "a stored coin count at the limit shows the badge at the set-up");
            Assert.AreEqual(0, Badges(players[1]), "one below it shows none");
            Transform shown = badge.badges[1].transform;
            Assert.IsTrue(shown.localPosition == new Vector3(0, 112.7882F, -0.002F), "above the seat, " + shown.localPosition);
            var steps = new[] {
                new { coins = 9999999, badges = 0 },
                new { coins = 10000000, badges = 1 },
                new { coins = 10000500, badges = 1 },
                new { coins = 9999999, badges = 0 },
            };
            foreach (var s in steps)
            {
                FishGameManager.CoinsChanged(players[1], s.coins, 1);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(s.badges, Badges(players[1]), "coins " + s.coins);
            }
            int before = FishGameManager.CoinsChanged.GetInvocationList().Length;
            VortaEngine.Object.DestroyImmediateNoFlag(badge.gameObject);
            int after = FishGameManager.CoinsChanged == null ? 0 : FishGameManager.CoinsChanged.GetInvocationList().Length;
            Assert.AreEqual(before - 1, after, "a destroyed badge leaves the coin event");
        });
    }
}
