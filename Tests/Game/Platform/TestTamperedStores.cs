using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// A store changed behind the game's back, as another program or a broken disk leaves it, read by
// the game's coins value at start: a record it cannot hold reads 0 with one line naming its table;
// a record it can hold reads as stored, whatever it is; a damaged file is kept aside and a new
// store made; a locked file is left as it is. Every case keeps what the file held, at its place
// or aside.
public static class TestTamperedStores
{
    static readonly string kCoins = GameDesignData.DataStore.Keys.coins + "0";
    static readonly string kBet = GameDesignData.DataStore.Keys.bet + "0";
    const int kStoredCoins = 1234;
    const int kStoredBet = 40;

    enum Outcome
    {
        // The file stays where it is and the game reads it.
        Read,
        // The file is kept aside and the game makes a new one.
        KeptAside,
        // The file stays where it is, untouched, and the game's values live in memory.
        Locked,
    }

    public static void EachTamperedStoreReadsAsItsCaseSays()
    {
        string coins = "\"" + kCoins + "\"";
        var cases = new[] {
            new { name = "NULL", tamper = (Action<string>)(path => Update(path, "NULL")), coins = 0,
                  line = "Warning:The game's database table " + coins + " holds NULL", outcome = Outcome.Read },
            new { name = "text", tamper = (Action<string>)(path => Update(path, "'plenty'")), coins = 0,
                  line = "Warning:The game's database table " + coins + " holds text plenty", outcome = Outcome.Read },
            new { name = "12.5", tamper = (Action<string>)(path => Update(path, "12.5")), coins = 0,
                  line = "Warning:The game's database table " + coins + " holds real 12.5", outcome = Outcome.Read },
            new { name = "too large", tamper = (Action<string>)(path => Update(path, "4294967296")), coins = 0,
                  line = "Warning:The game's database table " + coins + " holds integer 4294967296", outcome = Outcome.Read },
            // Only the scrambled form is a check of sorts: a plain integer is a value like any other.
            new { name = "plain integer", tamper = (Action<string>)(path => Update(path, "5000")), coins = 5000 ^ Kit.kMask,
                  line = (string)null, outcome = Outcome.Read },
            // Winnings may pass the key-in limit, and a configuration may raise it after the read.
            new { name = "above the coin limit", tamper = (Action<string>)(path => Update(path, Kit.Scrambled(GameConstants.MaxCoins + 1))),
                  coins = GameConstants.MaxCoins + 1, line = (string)null, outcome = Outcome.Read },
            new { name = "a dropped table", tamper = (Action<string>)(path => Kit.Sql(path, "DROP TABLE " + coins + ";")), coins = 0,
                  line = (string)null, outcome = Outcome.Read },
            new { name = "two rows", tamper = (Action<string>)(path => Kit.Sql(path, "INSERT INTO " + coins + " VALUES (" +
                                                                                        Kit.Scrambled(99) + ");")),
                  coins = kStoredCoins, line = (string)null, outcome = Outcome.Read },
            new { name = "a truncated file", tamper = (Action<string>)(path => Truncate(path, 3000)), coins = 0,
                  line = "Warning:The game's database " + "{path} is damaged", outcome = Outcome.KeptAside },
            // The coins' own page is whole and reads; the quick check finds the damage elsewhere.
            new { name = "a damaged page", tamper = (Action<string>)DamageAPage, coins = 0,
                  line = "Warning:The game's database " + "{path} is damaged (*** in database main ***", outcome = Outcome.KeptAside },
            new { name = "random bytes", tamper = (Action<string>)(path => File.WriteAllBytes(path, RandomBytes(8192))), coins = 0,
                  line = "Warning:The game's database " + "{path} was not a database", outcome = Outcome.KeptAside },
            new { name = "a locked file", tamper = (Action<string>)(path => { }), coins = 0,
                  line = "Error:The game's database " + "{path} cannot be opened", outcome = Outcome.Locked },
        };
        int waitBefore = SqlitePersistentValueBase.lockWaitSeconds;
        // The lock is held for the whole case: a short wait only makes the case quick.
        SqlitePersistentValueBase.lockWaitSeconds = 1;
        try
        {
            foreach (var c in cases)
                RunCase(c.name, c.tamper, c.coins, c.line, c.outcome);
        }
        finally
        {
            SqlitePersistentValueBase.lockWaitSeconds = waitBefore;
        }
    }

    static void RunCase(string name, Action<string> tamper, int expectedCoins, string expectedLine, Outcome outcome)
    {
        Kit.Begin("Tampered");
        string path = Kit.Path;
        DeleteAside(path);
        // The store as another program leaves it: an older journal mode, the game's layout.
        Kit.Sql("CREATE TABLE \"" + kCoins + "\" (value INTEGER DEFAULT 0); INSERT INTO \"" + kCoins + "\" VALUES (" +
                Kit.Scrambled(kStoredCoins) + ");" + "CREATE TABLE \"" + kBet + "\" (value INTEGER DEFAULT 0); INSERT INTO \"" + kBet +
                "\" VALUES (" + Kit.Scrambled(kStoredBet) + ");");
        tamper(path);
        byte[] tampered = File.ReadAllBytes(path);
        Process holder = outcome == Outcome.Locked ? HoldLocked(path) : null;
        try
        {
            ScrambledPersistentValue<int, int> coinsValue = null;
            ScrambledPersistentValue<int, int> betValue = null;
            List<string> lines = LogCapture.During(() => {
                coinsValue = new ScrambledPersistentValue<int, int>(kCoins);
                betValue = new ScrambledPersistentValue<int, int>(kBet);
            });
            lines = lines.FindAll(line => !line.StartsWith("Log:"));
            Console.WriteLine("tampered store, " + name + ": coins " + coinsValue.Value + "; " +
                              (lines.Count == 0 ? "no line" : string.Join(" / ", lines.ToArray())));
            Assert.AreEqual(expectedCoins, coinsValue.Value, name + ": the coins read");
            if (expectedLine == null)
            {
                Assert.AreEqual(0, lines.Count, name + ": no line: " + string.Join(" / ", lines.ToArray()));
            }
            else
            {
                Assert.AreEqual(1, lines.Count, name + ": one line: " + string.Join(" / ", lines.ToArray()));
                Assert.Contains(expectedLine.Replace("{path}", path), lines[0], name + ": the line says what was found");
            }
            string[] aside = Directory.GetFiles(Kit.Folder, Path.GetFileName(path) + ".damaged-*");
            if (outcome == Outcome.KeptAside)
            {
                Assert.AreEqual(1, aside.Length, name + ": the file is kept aside");
                Assert.Contains(aside[0], lines[0], name + ": the line says where");
                Assert.IsTrue(Same(tampered, File.ReadAllBytes(aside[0])), name + ": with the bytes it held");
                Assert.IsFalse(SqlitePersistentValueBase.IsInMemory, name + ": a new store is made");
                Assert.AreEqual(0, betValue.Value, name + ": and starts from defaults");
                coinsValue.SetNow(7);
                Assert.AreEqual(Kit.Scrambled(7), Kit.Stored(kCoins), name + ": the new store takes the values");
            }
            else
            {
                Assert.AreEqual(0, aside.Length, name + ": nothing is kept aside");
            }
            if (outcome == Outcome.Locked)
            {
                Assert.IsTrue(SqlitePersistentValueBase.IsInMemory, name + ": the values live in memory");
                Assert.Contains("kept in memory", lines[0], name + ": the line says so");
            }
            if (outcome == Outcome.Read)
                Assert.AreEqual(kStoredBet, betValue.Value, name + ": the other values read as stored");
        }
        finally
        {
            Kit.End();
            if (holder != null)
                Release(holder);
        }
        if (outcome == Outcome.Locked)
            Assert.IsTrue(Same(tampered, File.ReadAllBytes(path)), name + ": the locked file is left as it was");
        if (outcome != Outcome.KeptAside)
            Assert.AreEqual(Kit.Scrambled(kStoredBet), Kit.Stored(kBet), name + ": the file keeps its other values");
        DeleteAside(path);
        Kit.DeleteFiles(path);
    }

    static void Update(string path, string value)
    {
        Kit.Sql(path, "UPDATE \"" + kCoins + "\" SET value = " + value + ";");
    }

    static void Truncate(string path, long length)
    {
        using (FileStream file = new FileStream(path, FileMode.Open, FileAccess.Write))
        {
            Assert.IsTrue(file.Length > length, "the store is longer than its cut");
            file.SetLength(length);
        }
    }

    // Fills pages 4 on with rows of another table, then writes over a cell of page 5.
    static void DamageAPage(string path)
    {
        Kit.Sql(path, "CREATE TABLE Filler (value TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) " +
                      "INSERT INTO Filler SELECT printf('%0300d', i) FROM n;");
        using (FileStream file = new FileStream(path, FileMode.Open, FileAccess.Write))
        {
            file.Seek(4 * 4096 + 100, SeekOrigin.Begin);
            var garbage = new byte[40];
            for (int i = 0; i < garbage.Length; ++i)
                garbage[i] = 0xFF;
            file.Write(garbage, 0, garbage.Length);
        }
    }

    static byte[] RandomBytes(int count)
    {
        var bytes = new byte[count];
        new System.Random(97).NextBytes(bytes);
        return bytes;
    }

    static bool Same(byte[] a, byte[] b)
    {
        if (a.Length != b.Length)
            return false;
        for (int i = 0; i < a.Length; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    static void DeleteAside(string path)
    {
        foreach (string old in Directory.GetFiles(Path.GetDirectoryName(path), Path.GetFileName(path) + ".damaged-*"))
            File.Delete(old);
    }

    // A sqlite3 process holding the file's exclusive lock until Release; it says "held" once the
    // lock is taken (the shell's child writes straight to the pipe, unbuffered by sqlite3).
    static Process HoldLocked(string path)
    {
        ProcessStartInfo start = new ProcessStartInfo("sqlite3");
        start.Arguments = "-batch \"" + path + "\"";
        start.UseShellExecute = false;
        start.RedirectStandardInput = true;
        start.RedirectStandardOutput = true;
        Process holder = Process.Start(start);
        holder.StandardInput.WriteLine("BEGIN EXCLUSIVE;");
        holder.StandardInput.WriteLine(".shell echo held");
        holder.StandardInput.Flush();
        Assert.AreEqual("held", holder.StandardOutput.ReadLine(), "sqlite3 holds the lock");
        return holder;
    }

    static void Release(Process holder)
    {
        holder.StandardInput.WriteLine("ROLLBACK;");
        holder.StandardInput.Close();
        holder.WaitForExit();
        holder.Dispose();
    }
}
