using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// Opening the database: a file that is not a database is moved aside with its log and index and
// a new one made; a path that cannot be opened keeps the values in memory, says so, and the
// first flush after the path is fixed writes every value to the file.
public static class TestPersistenceOpening
{
    public static void AFileThatIsNoDatabaseIsMovedAsideWithItsLogAndIndex()
    {
        Kit.Begin("Damaged");
        string name = SqlitePersistentValueBase.databaseFileName;
        foreach (string old in Directory.GetFiles(Kit.Folder, name + ".damaged-*"))
            File.Delete(old);
        File.WriteAllText(Kit.Path, "these bytes were never a database file, and much longer than a header of one");
        File.WriteAllText(Kit.Path + "-wal", "log");
        File.WriteAllText(Kit.Path + "-shm", "index");
        try
        {
            ScrambledPersistentValue<int, int> coins = null;
            List<string> lines = LogCapture.During(() => coins = new ScrambledPersistentValue<int, int>("Coins"));
            List<string> warnings = lines.FindAll(line => line.StartsWith("Warning:"));
            Assert.AreEqual(1, warnings.Count, "one warning: " + string.Join(" / ", lines.ToArray()));
            string[] moved = Directory.GetFiles(Kit.Folder, name + ".damaged-*");
            Array.Sort(moved, StringComparer.Ordinal);
            Assert.AreEqual(3, moved.Length, "the file, its log and its index are kept aside");
            Assert.Contains(Kit.Path, warnings[0], "the warning names the file");
            Assert.Contains(moved[0], warnings[0], "and where it went");
            Assert.AreEqual("these bytes were never a database file, and much longer than a header of one", File.ReadAllText(moved[0]),
                            "the damaged bytes are kept");
            Assert.AreEqual("log", File.ReadAllText(moved[0] + "-wal"), "with its log");
            Assert.AreEqual("index", File.ReadAllText(moved[0] + "-shm"), "and its index");
            Assert.IsFalse(SqlitePersistentValueBase.IsInMemory, "a new file is used");
            coins.SetNow(12);
            Assert.AreEqual(Kit.Scrambled(12), Kit.Stored("Coins"), "and takes the values");
            Assert.AreEqual("ok", Kit.Sql("PRAGMA integrity_check;"), "intact");
        }
        finally
        {
            Kit.End();
            foreach (string old in Directory.GetFiles(Kit.Folder, name + ".damaged-*"))
                File.Delete(old);
        }
    }

    // Each blocked path, made and then cleared, as the case's name says.
    public static void APathThatCannotBeOpenedKeepsTheValuesInMemoryUntilItOpens()
    {
        var cases = new[] {
            new { name = "the path is a folder", file = "PersistenceTest_Folder.db",
                  block = (Action<string>)(path => Directory.CreateDirectory(path)),
                  clear = (Action<string>)(path => Directory.Delete(path, true)) },
            new { name = "the parent is a file", file = "PersistenceTest_ParentFile/game.db",
                  block = (Action<string>)(path => File.WriteAllText(Path.GetDirectoryName(path), "a file")),
                  clear = (Action<string>)(path => { File.Delete(Path.GetDirectoryName(path));
                                                     Directory.CreateDirectory(Path.GetDirectoryName(path)); }) },
        };
        foreach (var c in cases)
        {
            Kit.Begin("Blocked");
            SqlitePersistentValueBase.databaseFileName = c.file;
            string path = Kit.Path;
            string parent = Path.GetDirectoryName(path);
            if (File.Exists(parent))
                File.Delete(parent);
            Kit.DeleteFiles(path);
            c.block(path);
            try
            {
                ScrambledPersistentValue<int, int> coins = null;
                List<string> errors = Kit.Errors(() => coins = new ScrambledPersistentValue<int, int>("Coins"));
                var sound = new ScrambledPersistentValue<bool, bool>("Sound");
                Assert.AreEqual(1, errors.Count, c.name + ": one message");
                Assert.Contains("kept in memory", errors[0], c.name + ": the message says what happens");
                Assert.Contains("kept in memory", LoaderDiagnostics.text, c.name + ": so does the loader's text");
                Assert.IsTrue(SqlitePersistentValueBase.IsInMemory, c.name + ": the values live in memory");
                coins.SetDeferred(40);
                sound.SetNow(true);
                BehaviourProbe.RunFrames(2);
                Assert.AreEqual(40, coins.Value, c.name + ": the value answers");
                Assert.IsTrue(SqlitePersistentValueBase.IsInMemory, c.name + ": still in memory while blocked");

                c.clear(path);
                coins.SetDeferred(41);
                BehaviourProbe.RunFrames(1);
                Assert.IsFalse(SqlitePersistentValueBase.IsInMemory, c.name + ": the flush opened the file");
                Assert.AreEqual(Kit.Scrambled(41) + " 1", Kit.Stored("Coins") + " " + Kit.Stored("Sound"),
                                c.name + ": every value is in the file");
                coins.SetDeferred(42);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(Kit.Scrambled(42), Kit.Stored("Coins"), c.name + ": and later changes go there");
            }
            finally
            {
                Kit.End();
                Kit.DeleteFiles(path);
                if (Directory.Exists(parent) && parent != Kit.Folder)
                    Directory.Delete(parent, true);
            }
        }
    }
}
