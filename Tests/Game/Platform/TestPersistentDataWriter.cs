using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using Mono.Data.Sqlite;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// A behaviour whose destruction changes a value, as a panel's OnDestroy does at the quit.
public class PersistenceLateWriter : MonoBehaviour
{
    public ScrambledPersistentValue<int, int> value;
    public int valueOnDestroy;

    void OnDestroy()
    {
        if (value != null)
            value.SetDeferred(valueOnDestroy);
    }
}

// The writer: a change is committed at the end of its frame, one write per value however often
// it changes, in the order the values first changed; pause, focus, FlushAll, a scene change and
// the quit write at once; a failing write is retried without holding back the others.
public static class TestPersistentDataWriter
{
    static T Add<T>(string name) where T : Component
    {
        return (T)new GameObject(name).AddComponentOfType(typeof(T));
    }

    public static void AChangeIsInTheDatabaseBeforeTheNextFrameAndAQuietFrameWritesNothing()
    {
        Kit.Begin("FrameCommit");
        try
        {
            var coins = new ScrambledPersistentValue<int, int>("Coins");
            var probe = Add<PersistenceFrameProbe>("Probe");
            var seen = new List<string>();
            int frame = 0;
            probe.onUpdate = () => {
                seen.Add(Kit.Stored("Coins"));
                ++frame;
                if (frame <= 3)
                    coins.SetDeferred(frame * 10);
            };
            BehaviourProbe.RunFrames(4);
            Assert.AreEqual(string.Join(" ", new[] { Kit.Scrambled(0), Kit.Scrambled(10), Kit.Scrambled(20), Kit.Scrambled(30) }),
                            string.Join(" ", seen.ToArray()), "each frame sees the value the frame before set");

            long changes = SqlitePersistentValueBase.TotalChanges();
            long log = new FileInfo(Kit.Path + "-wal").Length;
            BehaviourProbe.RunFrames(5);
            Assert.AreEqual(changes, SqlitePersistentValueBase.TotalChanges(), "frames without a change write nothing");
            Assert.AreEqual(log, new FileInfo(Kit.Path + "-wal").Length, "and add nothing to the log");
            VortaEngine.Object.DestroyImmediateNoFlag(probe.gameObject);
        }
        finally
        {
            Kit.End();
        }
    }

    // Each case runs within one frame; the updates table logs every write of the records.
    public static void DeferredChangesQueueOneWritePerValueInFirstChangeOrder()
    {
        Kit.Begin("Queue");
        try
        {
            var a = new ScrambledPersistentValue<int, int>("A");
            var b = new ScrambledPersistentValue<int, int>("B");
            Kit.LogUpdates("A", "B");
            var cases = new[] {
                new { name = "ten changes", act = (Action)(() => { for (int i = 1; i <= 10; ++i) a.SetDeferred(i); }),
                      queued = 1, updates = "A=" + Kit.Scrambled(10) },
                new { name = "A, B, A", act = (Action)(() => { a.SetDeferred(21); b.SetDeferred(22); a.SetDeferred(23); }),
                      queued = 2, updates = "A=" + Kit.Scrambled(23) + " B=" + Kit.Scrambled(22) },
                new { name = "the current value", act = (Action)(() => { a.SetDeferred(23); b.SetNow(22); }),
                      queued = 0, updates = "" },
                new { name = "SetNow while pending", act = (Action)(() => { a.SetDeferred(30); a.SetNow(31);
                          Assert.AreEqual(Kit.Scrambled(31), Kit.Stored("A"), "SetNow writes at once"); }),
                      queued = 1, updates = "A=" + Kit.Scrambled(31) + " A=" + Kit.Scrambled(31) },
            };
            foreach (var c in cases)
            {
                Kit.Sql("DELETE FROM updates;");
                c.act();
                int queued = PersistentDataCoroWriter.Instance == null ? 0 : PersistentDataCoroWriter.Instance.QueuedCount;
                Assert.AreEqual(c.queued, queued, c.name + ": queued writes");
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(c.updates, Kit.Updates(), c.name + ": the writes at the frame's end");
                Assert.IsFalse(a.WritePending || b.WritePending, c.name + ": nothing pending after the frame");
            }
        }
        finally
        {
            Kit.End();
        }
    }

    // Pause and focus, whichever flag they carry, and FlushAll write the queue before the frame ends.
    public static void PauseFocusAndFlushAllWriteAtOnce()
    {
        Kit.Begin("PauseFocus");
        try
        {
            var coins = new ScrambledPersistentValue<int, int>("Coins");
            var cases = new[] {
                new { name = "pause true", act = (Action<GameObject>)(w => w.SendMessageWithValue("OnApplicationPause", true)) },
                new { name = "pause false", act = (Action<GameObject>)(w => w.SendMessageWithValue("OnApplicationPause", false)) },
                new { name = "focus true", act = (Action<GameObject>)(w => w.SendMessageWithValue("OnApplicationFocus", true)) },
                new { name = "focus false", act = (Action<GameObject>)(w => w.SendMessageWithValue("OnApplicationFocus", false)) },
                new { name = "FlushAll", act = (Action<GameObject>)(w => PersistentDataCoroWriter.Instance.FlushAll()) },
            };
            int value = 100;
            foreach (var c in cases)
            {
                coins.SetDeferred(++value);
                Assert.AreEqual(Kit.Scrambled(value - 1 == 100 ? 0 : value - 1), Kit.Stored("Coins"), c.name + ": not yet written");
                c.act(PersistentDataCoroWriter.Instance.gameObject);
                Assert.AreEqual(Kit.Scrambled(value), Kit.Stored("Coins"), c.name + ": written");
                Assert.AreEqual(0, PersistentDataCoroWriter.Instance.QueuedCount, c.name + ": the queue is empty");
            }
        }
        finally
        {
            Kit.End();
        }
    }

    // A write that fails stays queued and is reported once; the others go in; once the record
    // can be written again it is. A failing SetNow keeps the value and queues its write.
    public static void AFailingWriteIsRetriedWithoutHoldingBackTheOthers()
    {
        Kit.Begin("Retry");
        try
        {
            var a = new ScrambledPersistentValue<int, int>("A");
            var b = new ScrambledPersistentValue<int, int>("B");
            var c = new ScrambledPersistentValue<int, int>("C");
            Kit.Sql("DROP TABLE B;");
            a.SetDeferred(1);
            b.SetDeferred(2);
            c.SetDeferred(3);
            List<string> errors = Kit.Errors(() => BehaviourProbe.RunFrames(3));
            Assert.AreEqual(1, errors.Count, "the failing write is reported once: " + string.Join(" / ", errors.ToArray()));
            Assert.AreEqual(Kit.Scrambled(1) + " " + Kit.Scrambled(3), Kit.Stored("A") + " " + Kit.Stored("C"),
                            "the other writes went in");
            Assert.IsTrue(b.WritePending, "B's write is still pending");
            Assert.AreEqual(1, PersistentDataCoroWriter.Instance.QueuedCount, "and queued");
            Kit.Sql("CREATE TABLE B (value INTEGER DEFAULT 0); INSERT INTO B VALUES (0);");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(Kit.Scrambled(2), Kit.Stored("B"), "the retry wrote B");
            Assert.IsFalse(b.WritePending, "nothing pending");

            Kit.Sql("DROP TABLE A;");
            errors = Kit.Errors(() => a.SetNow(11));
            Assert.AreEqual(1, errors.Count, "a failing SetNow is reported");
            Assert.AreEqual(11, a.Value, "and keeps the value");
            Assert.IsTrue(a.WritePending, "its write is queued");
            Kit.Sql("CREATE TABLE A (value INTEGER DEFAULT 0); INSERT INTO A VALUES (0);");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(Kit.Scrambled(11), Kit.Stored("A"), "the queued write went in");
        }
        finally
        {
            Kit.End();
        }
    }

    // The quit writes the queue, then releases every value; a write in a later destruction
    // notification reopens the database, is written and released again.
    public static void TheQuitFlushesThenReleasesAndALaterWriteIsKept()
    {
        Kit.Begin("Quit");
        try
        {
            var coins = new ScrambledPersistentValue<int, int>("Coins");
            var late = Add<PersistenceLateWriter>("Late");
            late.value = coins;
            late.valueOnDestroy = 77;
            coins.SetDeferred(5);
            PersistentDataCoroWriter.Instance.gameObject.SendMessageNamed("OnApplicationQuit");
            Assert.AreEqual(0, SqlitePersistentValueBase.LiveValueCount, "every value is released");
            Assert.IsFalse(SqlitePersistentValueBase.IsOpen, "the database is closed");
            Assert.AreEqual(Kit.Scrambled(5), Kit.Stored("Coins"), "after the queue was written");
            VortaEngine.Object.DestroyImmediateNoFlag(late.gameObject);
            Assert.AreEqual(Kit.Scrambled(77), Kit.Stored("Coins"), "the later write is in the database");
            Assert.IsFalse(SqlitePersistentValueBase.IsOpen, "and the database is closed again");
            Assert.AreEqual("ok", Kit.Sql("PRAGMA integrity_check;"), "intact");
        }
        finally
        {
            Kit.End();
        }
    }

    // A level load destroys the writer and the registry's object; the writer flushes as it goes,
    // a later change makes a new writer, and the quit still releases every value.
    public static void LevelLoadsFlushAndTheQuitStillReleasesEveryValue()
    {
        Kit.Begin("Levels");
        LevelProbe.InstallLevels(new[] { "Assets/Start.scene", "Assets/Second.scene", "Assets/Third.scene" });
        try
        {
            var coins = new ScrambledPersistentValue<int, int>("Coins");
            var bet = new ScrambledPersistentValue<int, int>("Bet");
            foreach (int level in new[] { 1, 2 })
            {
                coins.SetDeferred(level * 100);
                Application.LoadLevel(level);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(level, Application.loadedLevel, "level " + level + " is in");
                Assert.AreEqual(Kit.Scrambled(level * 100), Kit.Stored("Coins"), "the change made before the load is written");
                Assert.IsNull(GameObject.Find(PersistenceDesign.registryObjectName), "the registry's object went with the scene");
            }
            bet.SetDeferred(9);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(Kit.Scrambled(9), Kit.Stored("Bet"), "a new writer commits at the frame's end");
            PersistentDataCoroWriter.Instance.gameObject.SendMessageNamed("OnApplicationQuit");
            Assert.AreEqual(0, SqlitePersistentValueBase.LiveValueCount, "the quit released every value");
            Assert.IsFalse(SqlitePersistentValueBase.IsOpen, "and closed the database");
        }
        finally
        {
            Kit.End();
            LevelProbe.Uninstall();
        }
    }

    // The connection's own settings, read on the one connection the values share (another reader
    // of the file sees only the journal mode).
    static string Setting(string pragma)
    {
        var field = typeof(SqlitePersistentValueBase).GetField("connection", BindingFlags.NonPublic | BindingFlags.Static);
        var connection = (SqliteConnection)field.GetValue(null);
        Assert.IsTrue(connection != null, "the values' connection is open");
        using (SqliteCommand command = connection.CreateCommand())
        {
            command.CommandText = "PRAGMA " + pragma;
            return Convert.ToString(command.ExecuteScalar(), System.Globalization.CultureInfo.InvariantCulture);
        }
    }

    // The log mode and its checkpoints are set once; the sync level is NORMAL (1) for frame
    // commits and FULL (2) inside FlushAll and inside the first frame commit a second of real time
    // after the last synced one, game time standing still or not. A write queued on the writer
    // reads the level inside the commit's transaction.
    public static void FlushAllAndTheFirstCommitASecondOnSyncFully()
    {
        Kit.Begin("SyncLevels");
        float timeScale = Time.timeScale;
        try
        {
            // A value of each case's own, read by another process after the last case: that
            // process's start, long on a loaded machine, must not come between a sync and the
            // frame commit that follows it within the second.
            var values = new ScrambledPersistentValue<int, int>[5];
            for (int i = 0; i < values.Length; ++i)
                values[i] = new ScrambledPersistentValue<int, int>("Coins" + i);
            Assert.AreEqual("wal", Setting("journal_mode"), "the log is write-ahead");
            Assert.AreEqual("0", Setting("wal_autocheckpoint"), "and never checkpointed by SQLite itself");
            Assert.AreEqual("wal", Kit.Sql("PRAGMA journal_mode;"), "another reader sees the mode in the file");
            var inside = new List<string>();
            Action queueProbe = () => PersistentDataCoroWriter.Enqueue(() => inside.Add(Setting("synchronous")));
            var cases = new[] {
                new { name = "FlushAll", commit = (Action)(() => PersistentDataCoroWriter.Instance.FlushAll()), level = "2" },
                new { name = "a frame commit right after it", commit = (Action)(() => BehaviourProbe.RunFrames(1)), level = "1" },
                new { name = "the next frame commit", commit = (Action)(() => BehaviourProbe.RunFrames(1)), level = "1" },
                new { name = "the first frame commit a second later, time scale 0",
                      commit = (Action)(() => {
                          Time.timeScale = 0;
                          float since = Time.realtimeSinceStartup;
                          while (Time.realtimeSinceStartup - since < 1.05F)
                              System.Threading.Thread.Sleep(20);
                          BehaviourProbe.RunFrames(1);
                      }),
                      level = "2" },
                new { name = "the frame commit after that", commit = (Action)(() => BehaviourProbe.RunFrames(1)), level = "1" },
            };
            for (int i = 0; i < cases.Length; ++i)
            {
                inside.Clear();
                values[i].SetDeferred(100 + i);
                queueProbe();
                cases[i].commit();
                Assert.AreEqual(cases[i].level, string.Join(" ", inside.ToArray()), cases[i].name + ": the sync level inside the commit");
                Assert.AreEqual("1", Setting("synchronous"), cases[i].name + ": NORMAL again after it");
            }
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual(Kit.Scrambled(100 + i), Kit.Stored("Coins" + i), cases[i].name + ": the value is in");
        }
        finally
        {
            Time.timeScale = timeScale;
            Kit.End();
        }
    }

    // Below the log's limit no play frame checkpoints (the log only grows); past it a frame
    // commit checkpoints and the log starts over.
    public static void PlayFramesCheckpointOnlyPastTheLogLimit()
    {
        Kit.Begin("Checkpoint");
        try
        {
            var values = new ScrambledPersistentValue<int, int>[4];
            for (int i = 0; i < values.Length; ++i)
                values[i] = new ScrambledPersistentValue<int, int>("Seat" + i);
            var probe = Add<PersistenceFrameProbe>("Probe");
            int frame = 0;
            probe.onUpdate = () => { ++frame; foreach (var v in values) v.SetDeferred(frame); };
            long previous = 0;
            bool restarted = false;
            long highest = 0;
            for (int f = 0; f < 1500 && !restarted; ++f)
            {
                BehaviourProbe.RunFrames(1);
                long pages = SqlitePersistentValueBase.WalPageCount();
                if (pages < previous)
                    restarted = true;
                else
                    previous = pages;
                highest = Math.Max(highest, pages);
            }
            Assert.IsTrue(restarted, "the log started over (highest " + highest + " pages)");
            Assert.IsTrue(previous >= PersistentDataCoroWriter.walCheckpointPages,
                          "not before it reached the limit: " + previous + " pages");
            Assert.IsTrue(SqlitePersistentValueBase.WalPageCount() < 10, "the log is short again");
            Assert.AreEqual(Kit.Scrambled(frame), Kit.Stored("Seat3"), "and the file holds the last frame's values");
            VortaEngine.Object.DestroyImmediateNoFlag(probe.gameObject);
        }
        finally
        {
            Kit.End();
        }
    }
}

// Run under strace by PersistenceSyncsUnderStrace: marker files opened around each FlushAll and
// around a stretch of frames that change a coin value every frame let the trace be read: a sync
// inside each FlushAll and at least one a second while the coins change.
public static class TestPersistenceSync
{
    public static void FlushAllAndFrameCommitsSync()
    {
        Kit.Begin("Sync");
        string markers = Kit.Folder + "/PersistenceTest_SyncMarkers_" + System.Diagnostics.Process.GetCurrentProcess().Id;
        Directory.CreateDirectory(markers);
        try
        {
            var coins = new ScrambledPersistentValue<int, int>("Coins");
            var setting = new ScrambledPersistentValue<int, int>("Setting");
            BehaviourProbe.RunFrames(2);
            for (int i = 0; i < 3; ++i)
            {
                coins.SetDeferred(1000 + i);
                setting.SetDeferred(i);
                File.WriteAllText(markers + "/flush-begin-" + i, "");
                PersistentDataCoroWriter.Instance.FlushAll();
                File.WriteAllText(markers + "/flush-end-" + i, "");
                Assert.AreEqual(Kit.Scrambled(1000 + i), Kit.Stored("Coins"), "FlushAll wrote the value");
            }
            var probe = (PersistenceFrameProbe)new GameObject("Probe").AddComponentOfType(typeof(PersistenceFrameProbe));
            int frame = 0;
            probe.onUpdate = () => { coins.SetDeferred(++frame); System.Threading.Thread.Sleep(10); };
            float start = Time.realtimeSinceStartup;
            File.WriteAllText(markers + "/frames-begin", "");
            while (Time.realtimeSinceStartup - start < 2.5f)
                BehaviourProbe.RunFrames(1);
            float seconds = Time.realtimeSinceStartup - start;
            File.WriteAllText(markers + "/frames-end-" + ((int)seconds), "");
            VortaEngine.Object.DestroyImmediateNoFlag(probe.gameObject);
            Assert.AreEqual(Kit.Scrambled(frame), Kit.Stored("Coins"), "the last frame's value is in");
        }
        finally
        {
            Kit.End();
            Directory.Delete(markers, true);
        }
    }
}
