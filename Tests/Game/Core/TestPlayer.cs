using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// A seat's money: the coin floor and the 32-bit range of ChangeCoins (its sum taken in 64 bits),
// the one event per accepted change, and winnings by game mode with the refused credit logged.
public static class TestPlayer
{
    static readonly List<GameObject> s_Made = new List<GameObject>();

    static GameDataStore Begin(string caseName)
    {
        Kit.Begin(caseName);
        GameObject manager = new GameObject("Manager");
        s_Made.Add(manager);
        manager.AddComponentOfType(typeof(GameDataStore));
        manager.AddComponentOfType(typeof(FishGameManager));
        return FishGameManager.Instance.GetDataStore();
    }

    static Player NewSeat(int seatIndex)
    {
        GameObject seat = new GameObject("Seat" + seatIndex);
        s_Made.Add(seat);
        var player = (Player)seat.AddComponentOfType(typeof(Player));
        player.seatIndex = seatIndex;
        return player;
    }

    static void End()
    {
        foreach (GameObject made in s_Made)
            if (made != null)
                VortaEngine.Object.DestroyImmediateNoFlag(made);
        s_Made.Clear();
        Kit.End();
    }

    public static void ChangeCoinsKeepsTheFloorAndTheStoredRange()
    {
        GameDataStore store = Begin("PlayerCoins");
        var told = new List<string>();
        FishGameManager.CoinsChangedHandler listener = (p, coins, change) => told.Add(p.seatIndex + ":" + coins + ":" + change);
        FishGameManager.CoinsChanged += listener;
        try
        {
            Player player = NewSeat(2);
            var cases = new[] {
                new { coins = 50, floor = 0u, change = -50, ok = true, after = 0, what = "down to 0" },
                new { coins = 50, floor = 0u, change = -51, ok = false, after = 50, what = "below 0" },
                new { coins = 15, floor = 10u, change = -6, ok = false, after = 15, what = "below a payout's floor" },
                new { coins = 15, floor = 10u, change = -5, ok = true, after = 10, what = "down to the floor" },
                new { coins = 0, floor = 0u, change = 0, ok = true, after = 0, what = "no change" },
                new { coins = int.MaxValue - 5, floor = 0u, change = 5, ok = true, after = int.MaxValue, what = "up to the largest value" },
                new { coins = int.MaxValue - 1, floor = 0u, change = 2, ok = false, after = int.MaxValue - 1,
                      what = "past the largest value (would wrap below 0)" },
                new { coins = 1, floor = 0u, change = int.MaxValue, ok = false, after = 1, what = "a credit of the largest value" },
                new { coins = 10, floor = 0u, change = int.MinValue, ok = false, after = 10, what = "the smallest change" },
                new { coins = 100, floor = 3000000000u, change = 1, ok = false, after = 100, what = "a floor above every value" },
            };
            foreach (var c in cases)
            {
                store.Coins[2].SetNow(c.coins);
                player.minimumCoins = c.floor;
                told.Clear();
                Assert.AreEqual(c.ok, player.ChangeCoins(c.change), c.what);
                Assert.AreEqual(c.after, store.Coins[2].Value, c.what + ": stored coins");
                Assert.AreEqual(c.ok ? "2:" + c.after + ":" + c.change : "", string.Join(" ", told.ToArray()), c.what + ": told");
            }
            Assert.AreEqual(0, store.Coins[1].Value + store.Coins[3].Value, "other seats untouched");
        }
        finally
        {
            FishGameManager.CoinsChanged -= listener;
            End();
        }
    }

    public static void WinningsGoToCoinsOrTheSecondValueAndARefusedCreditIsLogged()
    {
        GameDataStore store = Begin("PlayerWinnings");
        try
        {
            Player player = NewSeat(1);
            var cases = new[] {
                new { mode = GameMode.Mode0, coins = 100, amount = 40, coinsAfter = 140, secondAfter = 0, logged = false },
                new { mode = GameMode.Mode1, coins = 100, amount = 40, coinsAfter = 140, secondAfter = 0, logged = false },
                new { mode = GameMode.Mode2, coins = 100, amount = 40, coinsAfter = 100, secondAfter = 40, logged = false },
                new { mode = GameMode.Mode3, coins = 100, amount = 40, coinsAfter = 100, secondAfter = 40, logged = false },
                new { mode = GameMode.Mode0, coins = int.MaxValue - 10, amount = 40, coinsAfter = int.MaxValue - 10, secondAfter = 0,
                      logged = true },
                new { mode = (GameMode)7, coins = 100, amount = 40, coinsAfter = 100, secondAfter = 0, logged = false },
            };
            foreach (var c in cases)
            {
                store.Mode.SetNow(c.mode);
                store.Coins[1].SetNow(c.coins);
                store.SecondCounter[1].SetNow(0);
                string what = "mode " + (int)c.mode + ", coins " + c.coins;
                List<string> lines = LogCapture.During(() => player.AddWinnings(c.amount));
                Assert.AreEqual(c.coinsAfter, store.Coins[1].Value, what + ": coins");
                Assert.AreEqual(c.secondAfter, store.SecondCounter[1].Value, what + ": second value");
                List<string> refused = lines.FindAll(line => line.StartsWith("Error:") && line.Contains("Seat 1") &&
                                                             line.Contains("credit of 40"));
                Assert.AreEqual(c.logged ? 1 : 0, refused.Count, what + ": refused credit logged with seat and amount");
            }
        }
        finally
        {
            End();
        }
    }

    public static void TheSecondValueHasNoFloorButKeepsTheStoredRange()
    {
        GameDataStore store = Begin("PlayerSecondValue");
        try
        {
            Player player = NewSeat(0);
            store.SecondCounter[0].SetNow(5);
            player.ChangeSecondValue(-8);
            Assert.AreEqual(-3, store.SecondCounter[0].Value, "below 0 is allowed");
            store.SecondCounter[0].SetNow(int.MaxValue);
            List<string> lines = LogCapture.During(() => player.ChangeSecondValue(1));
            Assert.AreEqual(int.MaxValue, store.SecondCounter[0].Value, "a wrap is refused");
            Assert.AreEqual(1, lines.FindAll(line => line.StartsWith("Error:") && line.Contains("Seat 0")).Count, "and logged");
        }
        finally
        {
            End();
        }
    }
}
