using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;
using Keys = GameDesignData.DataStore.Keys;

// The game's data store over a database of the case's own: a fresh store's first-run defaults,
// a second Init that touches nothing, a shipped database that is already initialised, settings
// outside their range put back, the 32-bit counters carried into 64-bit ones once, and the facing
// rotation.
public static class TestGameDataStore
{
    static GameObject s_Manager;

    static GameDataStore NewStore(string caseName)
    {
        Kit.Begin(caseName);
        s_Manager = new GameObject("Manager");
        return (GameDataStore)s_Manager.AddComponentOfType(typeof(GameDataStore));
    }

    // The cases share one process when the whole program runs: the manager goes with its case.
    static void End()
    {
        Kit.End();
        if (s_Manager != null)
            VortaEngine.Object.DestroyImmediateNoFlag(s_Manager);
    }

    // A record as the store makes it, holding the value.
    static string Table(string key, string value)
    {
        return "CREATE TABLE \"" + key + "\" (value INTEGER DEFAULT 0); INSERT INTO \"" + key + "\" VALUES (" + value + ");";
    }

    public static void AFreshStoreHoldsTheDefaults()
    {
        GameDataStore store = NewStore("StoreFresh");
        try
        {
            store.Init();
            Assert.AreEqual(DifficultyLevel.Level1, store.Difficulty.Value, "difficulty");
            Assert.AreEqual(10, store.CoinRatio.Value, "coin ratio");
            Assert.AreEqual(CabinetLayout.Layout7, store.Layout.Value, "layout");
            Assert.AreEqual("1 1 21", store.Volume1.Value + " " + store.Volume2.Value + " " + store.BalanceProfile.Value,
                            "volumes and the arena's balance profile");
            Assert.IsTrue(store.Initialised.Value, "initialised");
            Assert.IsTrue(store.DisplayFlag.Value && !store.UntouchedSinceReset.Value, "flags");
            Assert.AreEqual(20, store.Bet.Length, "a bet per seat");
            foreach (ScrambledPersistentValue<int, int> bet in store.Bet)
                Assert.AreEqual(10, bet.Value, "every seat's bet");
            Assert.AreEqual(Kit.Scrambled(10), Kit.Stored(Keys.bet + 19), "written for the last seat too");
            Assert.AreEqual("1", Kit.Stored(Keys.initialised), "the first-run marker is stored");
            Assert.AreEqual(Kit.Scrambled(0), Kit.Stored(Keys.coins + 0), "coins start at 0");

            store.MinBet.SetNow(500);
            store.MaxBet.SetNow(100);
            Assert.AreEqual(100, store.GetInitialBet(), "the initial bet is the smaller of MinBet and MaxBet");
            store.NetIn.SetNow(70);
            store.RecomputeTotalIn();
            Assert.AreEqual(70L, store.TotalIn.Value, "TotalIn follows NetIn and ExtraIn");
        }
        finally
        {
            End();
        }
    }

    // A cabinet's database of the 32-bit counters, one at the largest 32-bit value: the first Init
    // carries every counter over with its marker, one more key-in passes 2^31, and a later Init
    // copies nothing again.
    public static void ThirtyTwoBitCountersAreCarriedOverOnceAndGrowPastTwoToTheThirtyFirst()
    {
        GameDataStore store = NewStore("StoreWiden");
        string[] narrow = { Keys.totalIn, Keys.extraIn, Keys.netIn, Keys.keyInTotal, Keys.keyOutTotal, Keys.coinInTotal,
                            Keys.accountsValue2, Keys.accountsValue3 };
        int[] values = { int.MaxValue, 0, int.MaxValue, int.MaxValue, 7, -3, 11, 12 };
        string statements = Table(Keys.initialised, "1") + Table(Keys.coinRatio, Kit.Scrambled(1));
        for (int i = 0; i < narrow.Length; ++i)
            statements += Table(narrow[i], Kit.Scrambled(values[i]));
        Kit.Sql(statements);
        try
        {
            store.Init();
            string[] wide = { Keys.totalInWide, Keys.extraInWide, Keys.netInWide, Keys.keyInTotalWide, Keys.keyOutTotalWide,
                              Keys.coinInTotalWide, Keys.accountsValue2Wide, Keys.accountsValue3Wide };
            string expected = string.Join(" ", Array.ConvertAll(values, v => v.ToString()));
            Assert.AreEqual(expected, string.Join(" ", Array.ConvertAll(wide, k => Kit.Stored(k))), "every counter carried over, on disk");
            Assert.AreEqual("1", Kit.Stored(Keys.countersWidened), "with its marker");
            Assert.AreEqual(Kit.Scrambled(int.MaxValue), Kit.Stored(Keys.netIn), "the old key keeps its value");

            s_Manager.AddComponentOfType(typeof(FishGameManager));
            GameObject seat = new GameObject("Seat0");
            try
            {
                var player = (Player)seat.AddComponentOfType(typeof(Player));
                Assert.IsTrue(player.InsertCoins(false), "a key-in of 10 units");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediateNoFlag(seat);
            }
            long past = (long)int.MaxValue + 10;
            Assert.AreEqual(past.ToString(), Kit.Stored(Keys.keyInTotalWide), "units in pass 2^31 on disk");
            Assert.AreEqual(past.ToString(), Kit.Stored(Keys.netInWide), "so does the balance");
            Assert.AreEqual(past.ToString(), Kit.Stored(Keys.totalInWide), "and the total");

            Kit.Sql("UPDATE \"" + Keys.netIn + "\" SET value = " + Kit.Scrambled(5) + ";");
            End();
            // The next run, on the same file.
            s_Manager = new GameObject("Manager");
            store = (GameDataStore)s_Manager.AddComponentOfType(typeof(GameDataStore));
            store.Init();
            Assert.AreEqual(past, store.NetIn.Value, "a later Init copies nothing again");
        }
        finally
        {
            End();
        }
    }

    public static void ASecondInitCreatesAndWritesNothing()
    {
        GameDataStore store = NewStore("StoreSecondInit");
        try
        {
            store.Init();
            PersistentDataCoroWriter.EnsureInstance();
            PersistentDataCoroWriter.Instance.gameObject.SendMessageWithValue("OnApplicationPause", true);
            byte[] database = File.ReadAllBytes(Kit.Path);
            byte[] log = File.ReadAllBytes(Kit.Path + "-wal");
            long changes = SqlitePersistentValueBase.TotalChanges();
            ScrambledPersistentValue<int, int> coins = store.Coins[0];
            store.Init();
            Assert.IsTrue(ReferenceEquals(coins, store.Coins[0]), "the values are kept");
            Assert.AreEqual(changes, SqlitePersistentValueBase.TotalChanges(), "nothing is written");
            Assert.AreEqual(Convert.ToBase64String(database), Convert.ToBase64String(File.ReadAllBytes(Kit.Path)), "the file is unchanged");
            Assert.AreEqual(Convert.ToBase64String(log), Convert.ToBase64String(File.ReadAllBytes(Kit.Path + "-wal")), "and its log");
        }
        finally
        {
            End();
        }
    }

    // A database that says it is initialised is used as it is: no defaults are written.
    public static void AShippedInitialisedDatabaseWritesNoDefaults()
    {
        GameDataStore store = NewStore("StoreShipped");
        Kit.Sql(Table(Keys.initialised, "1") + Table(Keys.difficulty, Kit.Scrambled(3)) + Table(Keys.coinRatio, Kit.Scrambled(25)) +
                Table(Keys.bet + 4, Kit.Scrambled(40)));
        try
        {
            store.Init();
            Assert.AreEqual(DifficultyLevel.Level3, store.Difficulty.Value, "the shipped difficulty");
            Assert.AreEqual(25, store.CoinRatio.Value, "the shipped coin ratio");
            Assert.AreEqual(40, store.Bet[4].Value, "the shipped bet");
            Assert.AreEqual(0F, store.Volume1.Value, "no default volume was written");
        }
        finally
        {
            End();
        }
    }

    // Each stored value is out of range before Init; Init puts it back with a warning.
    public static void SettingsOutsideTheirRangeAreReset()
    {
        GameDataStore store = NewStore("StoreRanges");
        var cases = new[] {
            new { key = Keys.difficulty, stored = 7, expected = 1 },
            new { key = Keys.mode, stored = -1, expected = 0 },
            new { key = Keys.layout, stored = 32, expected = 7 },
            new { key = Keys.arena, stored = 3, expected = 0 },
            new { key = Keys.language, stored = 2, expected = 0 },
            new { key = Keys.coinRatio, stored = 0, expected = 10 },
            new { key = Keys.betStep, stored = -10, expected = 10 },
            new { key = Keys.minBet, stored = 0, expected = 10 },
            new { key = Keys.maxBet, stored = -1000, expected = 1000 },
            new { key = Keys.bet + 2, stored = -50, expected = 10 },
            // A ticket rate below 1 would divide by 0 or make a ticket worth no coin.
            new { key = Keys.ticketRateUnits, stored = 0, expected = 1 },
            new { key = Keys.ticketRateTickets, stored = -3, expected = 1 },
        };
        string statements = Table(Keys.initialised, "1");
        for (int k = 0; k < 20; ++k)
            if (k != 2)
                statements += Table(Keys.bet + k, Kit.Scrambled(10));
        foreach (var c in cases)
            statements += Table(c.key, Kit.Scrambled(c.stored));
        Kit.Sql(statements);
        try
        {
            List<string> warnings = LogCapture.During(() => store.Init()).FindAll(line => line.StartsWith("Warning:"));
            Assert.AreEqual(cases.Length, warnings.Count, "one warning each: " + string.Join(" / ", warnings.ToArray()));
            foreach (var c in cases)
                Assert.AreEqual(Kit.Scrambled(c.expected), Kit.Stored(c.key), c.key + " is reset and stored");
            Assert.AreEqual(Kit.Scrambled(10), Kit.Stored(Keys.bet + 3), "a value in range is left alone");
        }
        finally
        {
            End();
        }
    }

    // The closed form: a look rotation about z turning y onto the direction, times the
    // unnormalised quarter turn (0, 0, 0.7, 0.7): 0.7 sqrt 2 (0, 0, sin t/2, cos t/2) for a
    // direction at angle t.
    public static void TheFacingRotationMatchesItsClosedForm()
    {
        foreach (float degrees in new[] { 0F, 30F, 90F, 135F, 180F, 250F, 359F })
        {
            double t = degrees * Math.PI / 180;
            Quaternion q = GameConstants.FacingRotation(new Vector3((float)Math.Cos(t), (float)Math.Sin(t), 0));
            double scale = 0.7 * Math.Sqrt(2);
            double sign = q.w * Math.Cos(t / 2) + q.z * Math.Sin(t / 2) >= 0 ? 1 : -1;
            string at = "direction at " + degrees + " degrees";
            Assert.IsTrue(Math.Abs(q.x) < 1e-5 && Math.Abs(q.y) < 1e-5, at + ": about z only, " + q);
            Assert.IsTrue(Math.Abs(q.z - sign * scale * Math.Sin(t / 2)) < 1e-4, at + ": z " + q.z);
            Assert.IsTrue(Math.Abs(q.w - sign * scale * Math.Cos(t / 2)) < 1e-4, at + ": w " + q.w);
        }
    }

    // The first coin change clears the untouched flag and the handler leaves the event; a
    // handler joined beside it keeps hearing every change.
    public static void TheFirstCoinChangeHandlerRunsOnce()
    {
        GameDataStore store = NewStore("StoreFirstCoin");
        FishGameManager manager = (FishGameManager)store.gameObject.AddComponentOfType(typeof(FishGameManager));
        try
        {
            manager.GetDataStore().UntouchedSinceReset.SetNow(true);
            int heard = 0;
            FishGameManager.CoinsChangedHandler other = (player, coins, change) => ++heard;
            new FirstCoinChangeHandler(manager).Join();
            FishGameManager.CoinsChanged += other;
            FishGameManager.CoinsChanged(null, 5, 5);
            Assert.IsFalse(store.UntouchedSinceReset.Value, "the first change clears the flag");
            store.UntouchedSinceReset.SetNow(true);
            FishGameManager.CoinsChanged(null, 9, 4);
            Assert.IsTrue(store.UntouchedSinceReset.Value, "the second does not: the handler has left");
            Assert.AreEqual(2, heard, "the other handler heard both");
            FishGameManager.CoinsChanged -= other;
            Assert.IsNull(FishGameManager.CoinsChanged, "nothing is left joined");
        }
        finally
        {
            End();
        }
    }
}
