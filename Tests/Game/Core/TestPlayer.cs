using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// A seat's money: the coin floor and the 32-bit range of ChangeCoins (its sum taken in 64 bits),
// the one event per accepted change, the key-in up to the coin limit, and winnings by game mode
// with the refused credit logged.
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

    public static void AKeyInCreditsItsUnitsAndIsRefusedAtTheCoinLimit()
    {
        GameDataStore store = Begin("PlayerKeyIn");
        int limitBefore = GameConstants.MaxCoins;
        try
        {
            Player player = NewSeat(1);
            store.CoinRatio.SetNow(3);
            GameConstants.MaxCoins = 1000;
            // coins before, hundred, credited, coins after, key-in and net-in totals added
            var cases = new[] {
                new { coins = 0, hundred = false, ok = true, after = 30, units = 10, what = "a small key-in" },
                new { coins = 0, hundred = true, ok = true, after = 300, units = 100, what = "a large key-in" },
                new { coins = 969, hundred = false, ok = true, after = 999, units = 10, what = "up to just below the limit" },
                new { coins = 970, hundred = false, ok = false, after = 970, units = 0, what = "one that would reach the limit" },
                new { coins = 701, hundred = true, ok = false, after = 701, units = 0, what = "a large one past the limit" },
                new { coins = 5000, hundred = false, ok = false, after = 5000, units = 0, what = "winnings above the limit" },
            };
            foreach (var c in cases)
            {
                store.Coins[1].SetNow(c.coins);
                long keyIn = store.KeyInTotal.Value, netIn = store.NetIn.Value;
                List<string> lines = LogCapture.During(() => Assert.AreEqual(c.ok, player.InsertCoins(c.hundred), c.what));
                Assert.AreEqual(c.after, store.Coins[1].Value, c.what + ": coins");
                Assert.AreEqual(keyIn + c.units, store.KeyInTotal.Value, c.what + ": key-in total");
                Assert.AreEqual(netIn + c.units, store.NetIn.Value, c.what + ": net in");
                Assert.AreEqual(c.ok ? 0 : 1, lines.FindAll(l => l.Contains("refused")).Count, c.what + ": a refusal is told");
            }
        }
        finally
        {
            GameConstants.MaxCoins = limitBefore;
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
            var told = new List<int>();
            FishGameManager.PlayerValueHandler listener = (p, value) => told.Add(value);
            FishGameManager.SecondValueChanged += listener;
            store.SecondCounter[0].SetNow(5);
            player.ChangeSecondValue(-8);
            FishGameManager.SecondValueChanged -= listener;
            Assert.AreEqual(-3, store.SecondCounter[0].Value, "below 0 is allowed");
            Assert.AreEqual("-3", string.Join(" ", told.ConvertAll(v => v.ToString()).ToArray()), "told with the new value");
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

// The seat's gun and keys on the real player loop: the turn keys, a bet change that keeps or
// replaces the gun, the bet-up repeat's wrap and the seat rectangle found at start-up.
public static class TestPlayerSeat
{
    static Gun[] Templates()
    {
        var templates = new Gun[6];
        for (int i = 0; i < templates.Length; ++i)
            templates[i] = GunTestKit.Template("Gun" + i, i);
        return templates;
    }

    public static void TheTurnKeysTurnOneWayOnlyWhileOneIsHeld()
    {
        GunTestKit.Begin("SeatTurnKeys");
        try
        {
            Gun gun = GunTestKit.SeatGun(0, 0, 10);
            Player player = gun.Owner;
            // key, down, turn state afterwards
            int[,] steps = { { 2, 1, 1 }, { 3, 1, 0 }, { 2, 0, 2 }, { 3, 0, 0 }, { 3, 1, 2 }, { 3, 0, 0 } };
            for (int i = 0; i < steps.GetLength(0); ++i)
            {
                player.OnInputKey(steps[i, 0], steps[i, 1] == 1);
                BehaviourProbe.RunFrames(2);
                Assert.AreEqual(steps[i, 2], gun.TurnState, "step " + i + ": key " + steps[i, 0] + (steps[i, 1] == 1 ? " down" : " up"));
            }
            // The fire key's release clears only the held trigger.
            gun.Rapid = true;
            player.OnInputKey(4, true);
            Assert.IsTrue(gun.Held, "fire key down holds the trigger");
            player.OnInputKey(4, false);
            Assert.IsFalse(gun.Held, "fire key up releases it");
            Assert.IsTrue(gun.Rapid, "and leaves rapid mode on");
            gun.ReleaseTrigger();
        }
        finally
        {
            GunTestKit.End();
        }
    }

    public static void ABetChangeKeepsTheGunWithinALevelAndReplacesItKeepingTheVariant()
    {
        GameDataStore store = GunTestKit.Begin("SeatChangeGun");
        var told = new List<string>();
        FishGameManager.PlayerGunHandler listener = (p, g) => told.Add(g.Level.ToString());
        FishGameManager.PlayerNotice += listener;
        try
        {
            Player player = GunTestKit.Seat(0, Vector3.zero, 0, 10, Templates());
            Gun first = GunTestKit.Ready(player);
            Assert.AreEqual(0, first.Level, "the stored bet's level");
            first.InFlight = 3;
            first.turret.localRotation = Quaternion.AngleAxis(40, new Vector3(0, 0, 1));
            // bet, level afterwards, replaced
            var cases = new[] {
                new { bet = 50, level = 0, replaced = false },
                new { bet = 200, level = 1, replaced = true },
                new { bet = 300, level = 1, replaced = false },
                new { bet = 1000, level = 2, replaced = true },
            };
            foreach (var c in cases)
            {
                Gun before = player.gun;
                told.Clear();
                player.ChangeGun(c.bet);
                BehaviourProbe.RunFrames(1);
                string what = "bet " + c.bet;
                Assert.AreEqual(c.bet, store.Bet[0].Value, what + ": stored");
                Assert.AreEqual(c.level, player.gun.Level, what + ": level");
                Assert.AreEqual(c.replaced, player.gun != before, what + ": replaced");
                Assert.AreEqual(c.replaced ? c.level.ToString() : "", string.Join(" ", told.ToArray()), what + ": told");
                if (c.replaced)
                {
                    Assert.IsTrue(before == null, what + ": the old gun is gone");
                    Assert.AreEqual(3, player.gun.InFlight, what + ": the count carried over");
                    GunTestKit.Near(40, player.gun.turret.localEulerAngles.z, 0.01F, what + ": the aim carried over");
                    Assert.IsTrue(player.gun.transform.parent == player.transform, what + ": under the seat");
                }
            }
            // The power variant stays through a level change.
            player.SwitchGun(Gun.LevelOf(0, 1));
            player.ChangeGun(200);
            Assert.AreEqual(4, player.gun.Level, "power variant, level 1");
        }
        finally
        {
            FishGameManager.PlayerNotice -= listener;
            GunTestKit.End();
        }
    }

    public static void TheHeldBetKeyRepeatsAndWrapsToTheMinimum()
    {
        GameDataStore store = GunTestKit.Begin("SeatBetRepeat");
        try
        {
            Player player = GunTestKit.SeatGun(0, 0, 10).Owner;
            store.BetStep.SetNow(10);
            store.MinBet.SetNow(10);
            store.MaxBet.SetNow(30);
            store.Bet[0].SetNow(20);
            var bets = new List<string>();
            player.OnInputKey(5, true);
            bets.Add(store.Bet[0].Value.ToString());
            for (int i = 0; i < 45; ++i)
            {
                BehaviourProbe.RunFrames(1);
                string bet = store.Bet[0].Value.ToString();
                if (bet != bets[bets.Count - 1])
                    bets.Add(bet);
            }
            player.OnInputKey(5, false);
            BehaviourProbe.RunFrames(30);
            // At once, 0.2 s later, then every 0.1 s: 30, 10 (wrapped), 20, 30.
            Assert.AreEqual("30 10 20 30", string.Join(" ", bets.ToArray()), "bets");
            Assert.AreEqual(30, store.Bet[0].Value, "the release stops the repeat");
        }
        finally
        {
            GunTestKit.End();
        }
    }

    public static void TheSeatRectangleIsTheScreenHoldingTheSeat()
    {
        GunTestKit.Begin("SeatRect");
        try
        {
            FishGameManager manager = FishGameManager.Instance;
            var kept = new Rect(1, 2, 3, 4);
            // fields, seat x, y, rectangle x (or none: kept)
            var cases = new[] {
                new { fields = 1, x = 0F, y = 0F, rect = -683F },
                new { fields = 1, x = -683F, y = -384F, rect = -683F },
                new { fields = 1, x = 683F, y = 0F, rect = float.NaN },
                new { fields = 1, x = 0F, y = 384F, rect = float.NaN },
                new { fields = 2, x = -1366F, y = 0F, rect = -1366F },
                new { fields = 2, x = 0F, y = 0F, rect = 0F },
                new { fields = 2, x = 1365F, y = 383F, rect = 0F },
                new { fields = 2, x = 1366F, y = 0F, rect = float.NaN },
            };
            foreach (var c in cases)
            {
                manager.FieldCount = c.fields;
                manager.FishArea = new Rect(-683 * c.fields, -384, 1366 * c.fields, 768);
                GameObject seat = GunTestKit.Made(new GameObject("Seat"));
                seat.SetActive(false);
                seat.transform.position = new Vector3(c.x, c.y, 0);
                var player = (Player)seat.AddComponentOfType(typeof(Player));
                player.seatRect = kept;
                player.gunPrefabs = new Gun[0];
                LogCapture.During(() => seat.SetActive(true));
                string what = c.fields + " fields, seat at " + c.x + ", " + c.y;
                Rect expected = float.IsNaN(c.rect) ? kept : new Rect(c.rect, -384, 1366, 768);
                Assert.AreEqual(expected.x + " " + expected.y + " " + expected.width + " " + expected.height,
                                player.seatRect.x + " " + player.seatRect.y + " " + player.seatRect.width + " " + player.seatRect.height, what);
                VortaEngine.Object.DestroyImmediateNoFlag(seat);
            }
        }
        finally
        {
            GunTestKit.End();
        }
    }
}
