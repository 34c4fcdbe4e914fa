using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

public enum PersistenceTestMode
{
    First = 0,
    Second = 1,
    Third = 2,
}

// The stored layout of the persistent values, read back by sqlite3: a table per key with one
// record, 32-bit integers (and enumerations over them) exclusive-or'd with the mask, every other
// type plain; the record of a key, once made, is kept.
public static class TestPersistentValues
{
    public static void AFirstRunWithoutAnInitialDatabaseMakesATableAndRecordPerKey()
    {
        Kit.Begin("FirstRunEmpty");
        try
        {
            var coins = new ScrambledPersistentValue<int, int>("Coins");
            var mode = new ScrambledPersistentValue<PersistenceTestMode, int>("Mode");
            var sound = new ScrambledPersistentValue<bool, bool>("Sound");
            var volume = new ScrambledPersistentValue<float, float>("Volume");
            var total = new ScrambledPersistentValue<long, long>("Total");
            var serial = new ScrambledPersistentValue<uint, uint>("Serial");
            Assert.AreEqual(0, coins.Value, "a new integer reads 0");
            Assert.AreEqual(PersistenceTestMode.First, mode.Value, "a new enumeration reads its 0 member");
            Assert.AreEqual(false, sound.Value, "bool");
            Assert.AreEqual(0f, volume.Value, "float");
            Assert.AreEqual(0L, total.Value, "long");
            Assert.AreEqual(0u, serial.Value, "uint");
            Assert.AreEqual("Coins Mode Serial Sound Total Volume", Kit.Tables(), "one table per key");
            Assert.AreEqual(Kit.Scrambled(0), Kit.Stored("Coins"), "a new integer record holds the mask");
            Assert.AreEqual(Kit.Scrambled(0), Kit.Stored("Mode"), "so does an enumeration's");
            Assert.AreEqual("0|0|0.0|0", Kit.Sql("SELECT (SELECT value FROM Sound), (SELECT value FROM Total), " +
                                                 "(SELECT value FROM Volume), (SELECT value FROM Serial);"),
                            "every other type takes its column default");
            Assert.AreEqual("1", Kit.Sql("SELECT count(*) FROM Coins;"), "one record");
            Assert.AreEqual(6, SqlitePersistentValueBase.LiveValueCount, "every value is live");
        }
        finally
        {
            Kit.End();
        }
    }

    public static void AFirstRunCopiesTheInitialDatabaseAndUsesItsRecords()
    {
        Kit.Begin("FirstRunInitial");
        string initialFolder = Application.dataPath + "/InitialData";
        string initial = initialFolder + "/" + SqlitePersistentValueBase.databaseFileName;
        Directory.CreateDirectory(initialFolder);
        Kit.DeleteFiles(initial);
        Kit.Sql(initial, "CREATE TABLE Coins (value INTEGER DEFAULT 0); INSERT INTO Coins VALUES (" + Kit.Scrambled(250) + ");" +
                         "CREATE TABLE Language (value INTEGER DEFAULT 0); INSERT INTO Language VALUES (" +
                         Kit.Scrambled(1) + ");");
        try
        {
            var coins = new ScrambledPersistentValue<int, int>("Coins");
            var language = new ScrambledPersistentValue<PersistenceTestMode, int>("Language");
            var fresh = new ScrambledPersistentValue<int, int>("Fresh");
            Assert.AreEqual(250, coins.Value, "the shipped record is used");
            Assert.AreEqual(PersistenceTestMode.Second, language.Value, "an enumeration from the shipped file");
            Assert.AreEqual(0, fresh.Value, "a key the file lacks is made");
            Assert.AreEqual("Coins Fresh Language", Kit.Tables(), "the copy gained the new key");
            Assert.AreEqual("Coins Language", Kit.Sql(initial, "SELECT group_concat(name, ' ') FROM sqlite_master;"),
                            "the initial file is left alone");
        }
        finally
        {
            Kit.End();
            Kit.DeleteFiles(initial);
        }
    }

    // Two values of one key share the record; a record found at construction is kept; after
    // every value is released the database closes and reopens with the values in it.
    public static void ARecordIsSharedByItsKeyKeptAcrossConstructionsAndReopened()
    {
        Kit.Begin("SharedKept");
        try
        {
            var first = new SqlitePersistentValue<int>("Bet");
            var second = new SqlitePersistentValue<int>("Bet");
            first.Write(40);
            Assert.AreEqual(40, second.Read(), "both values read the one record");
            second.Write(41);
            Assert.AreEqual(41, first.Read(), "and write it");
            var third = new SqlitePersistentValue<int>("Bet");
            Assert.AreEqual(41, third.Read(), "constructing on a kept record leaves it unchanged");
            Assert.AreEqual("1", Kit.Sql("SELECT count(*) FROM Bet;"), "no second record");

            SqlitePersistentValueRegistry.ReleaseAll();
            Assert.AreEqual(0, SqlitePersistentValueBase.LiveValueCount, "every value released");
            Assert.IsFalse(SqlitePersistentValueBase.IsOpen, "the last release closes the database");
            Assert.IsFalse(File.Exists(Kit.Path + "-wal"), "and its log is folded in");
            var again = new SqlitePersistentValue<int>("Bet");
            Assert.IsTrue(SqlitePersistentValueBase.IsOpen, "a construction reopens it");
            Assert.AreEqual(41, again.Read(), "the stored value is still there");
        }
        finally
        {
            Kit.End();
        }
    }

    // Each type as sqlite3 sees it: integers and enumerations scrambled, the rest plain; the
    // integer 0 is the mask itself and the mask is 0.
    public static void StoredFormsAsAnotherReaderSeesThem()
    {
        Kit.Begin("StoredForms");
        try
        {
            var coins = new ScrambledPersistentValue<int, int>("Coins");
            var mode = new ScrambledPersistentValue<PersistenceTestMode, int>("Mode");
            var sound = new ScrambledPersistentValue<bool, bool>("Sound");
            var volume = new ScrambledPersistentValue<float, float>("Volume");
            var total = new ScrambledPersistentValue<long, long>("Total");
            var serial = new ScrambledPersistentValue<uint, uint>("Serial");
            var cases = new[] {
                new { set = (Action)(() => coins.SetNow(1234)), key = "Coins", stored = Kit.Scrambled(1234) },
                new { set = (Action)(() => coins.SetNow(Kit.kMask)), key = "Coins", stored = "0" },
                new { set = (Action)(() => coins.SetNow(0)), key = "Coins", stored = Kit.kMask.ToString() },
                new { set = (Action)(() => coins.SetNow(-7)), key = "Coins", stored = Kit.Scrambled(-7) },
                new { set = (Action)(() => mode.SetNow(PersistenceTestMode.Third)), key = "Mode", stored = Kit.Scrambled(2) },
                new { set = (Action)(() => sound.SetNow(true)), key = "Sound", stored = "1" },
                new { set = (Action)(() => volume.SetNow(0.75f)), key = "Volume", stored = "0.75" },
                new { set = (Action)(() => total.SetNow(1L << 40)), key = "Total", stored = (1L << 40).ToString() },
                new { set = (Action)(() => serial.SetNow(3000000000u)), key = "Serial", stored = "3000000000" },
                new { set = (Action)(() => serial.SetNow(uint.MaxValue)), key = "Serial", stored = "4294967295" },
            };
            foreach (var c in cases)
            {
                c.set();
                Assert.AreEqual(c.stored, Kit.Stored(c.key), c.key + " as stored");
            }
            SqlitePersistentValueRegistry.ReleaseAll();
            var reread = new ScrambledPersistentValue<uint, uint>("Serial");
            Assert.AreEqual(uint.MaxValue, reread.Value, "a uint above 2^31-1 reads back unchanged");
            Assert.AreEqual(-7, new ScrambledPersistentValue<int, int>("Coins").Value, "a negative integer reads back");
            Assert.AreEqual(0.75f, new ScrambledPersistentValue<float, float>("Volume").Value, "float");
            Assert.AreEqual(PersistenceTestMode.Third, new ScrambledPersistentValue<PersistenceTestMode, int>("Mode").Value,
                            "enumeration");
        }
        finally
        {
            Kit.End();
        }
    }

    // Keys are identifiers: letters, digits and underscores. Any other key is refused with a
    // message, is not counted and makes no table; a keyword is a key like any other.
    public static void KeysOutsideTheIdentifierSetAreRefused()
    {
        Kit.Begin("Keys");
        try
        {
            var select = new ScrambledPersistentValue<int, int>("select");
            select.SetNow(5);
            Assert.AreEqual(Kit.Scrambled(5), Kit.Stored("select"), "a keyword names its own table");
            int live = SqlitePersistentValueBase.LiveValueCount;
            foreach (string key in new[] { "a b", "Coins\"; DROP TABLE \"select", "x;y", "", null, "Münzen", "a-b", "a'b" })
            {
                ScrambledPersistentValue<int, int> refused = null;
                List<string> errors = Kit.Errors(() => refused = new ScrambledPersistentValue<int, int>(key));
                Assert.AreEqual(1, errors.Count, "one message for the key " + key);
                Assert.Contains("is refused", errors[0], "the message says why");
                Assert.AreEqual(live, SqlitePersistentValueBase.LiveValueCount, key + " is not counted");
                Assert.AreEqual(0, refused.Value, "a refused value starts at zero, not at the mask");
                refused.SetDeferred(9);
                Assert.AreEqual(9, refused.Value, "the refused value still answers in memory");
            }
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual("select", Kit.Tables(), "no table but the good key's");
            Assert.AreEqual(Kit.Scrambled(5), Kit.Stored("select"), "and it is untouched");
        }
        finally
        {
            Kit.End();
        }
    }
}
