using System;
using System.IO;
using System.Security.Cryptography;
using System.Text;
using System.Threading;
using VortaEngine;

namespace VortaEngineTests
{
    // VortaEngine.Caching over the player's real download cache, under the test home's Library
    // folder, with an entry laid out as a finished download leaves it.
    public static class TestCaching
    {
        private static string Sha1Hex(string text)
        {
            byte[] digest = SHA1.Create().ComputeHash(Encoding.ASCII.GetBytes(text));
            StringBuilder hex = new StringBuilder();
            foreach (byte b in digest)
                hex.Append(b.ToString("x2"));
            return hex.ToString();
        }

        private static long Now()
        {
            return (long)(DateTime.UtcNow - new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc)).TotalSeconds;
        }

        public static void EveryMemberAnswersFromTheRealCache()
        {
            Assert.IsFalse(Caching.DeleteFromCache("http://127.0.0.1/a.bundle"), "never deleted one by one");
            Assert.AreEqual(-1, Caching.GetVersionFromCache("http://127.0.0.1/a.bundle"), "no version");

            // The entry of "a.bundle", version 3, before the cache is first used: its scan counts it.
            string root = NativeProbe.CacheRootFolder();
            Assert.IsTrue(root.Length > 0, "the host gives a Library folder");
            string shared = Path.Combine(root, "Shared");
            string entry = Path.Combine(shared, Sha1Hex("a.bundle@3"));
            Directory.CreateDirectory(entry);
            File.WriteAllText(Path.Combine(entry, "CAB-a"), new string('a', 1000));
            File.WriteAllText(Path.Combine(entry, "__info"), "-1\n" + (Now() - 50) + "\n1\nCAB-a\n");
            long entrySize = 1000 + new FileInfo(Path.Combine(entry, "__info")).Length;

            Assert.IsTrue(Caching.enabled, "enabled once the cache is made");
            for (int i = 0; i < 2000 && !Caching.ready; ++i)
                Thread.Sleep(5);
            Assert.IsTrue(Caching.ready, "the scan ends");
            Assert.AreEqual(entrySize, Caching.spaceUsed, "the scan measured the entry");
            Assert.AreEqual(Caching.spaceUsed, Caching.spaceOccupied, "used and occupied agree");
            Assert.AreEqual(long.MaxValue, Caching.maximumAvailableDiskSpace, "no limit at first");
            Assert.AreEqual(long.MaxValue - entrySize, Caching.spaceFree, "free is the rest");
            Assert.AreEqual(Caching.spaceFree, Caching.spaceAvailable, "free and available agree");

            // Folders and queries do not matter; the version does.
            Assert.IsTrue(Caching.IsVersionCached("https://other.example/x/a.bundle?s=1", 3), "cached");
            Assert.IsFalse(Caching.IsVersionCached("http://127.0.0.1/a.bundle", 4), "another version");
            Assert.IsFalse(Caching.IsVersionCached("http://127.0.0.1/b.bundle", 3), "another file");

            // The use time lies between the clock read before and after, however long the machine
            // stalls between them; a second of slack for the engine's coarser clock.
            long beforeMark = Now();
            Assert.IsTrue(Caching.MarkAsUsed("http://127.0.0.1/a.bundle", 3), "marked");
            string[] info = File.ReadAllLines(Path.Combine(entry, "__info"));
            long afterMark = Now();
            Assert.AreEqual("-1", info[0], "still an entry file");
            long used = long.Parse(info[1]);
            Assert.IsTrue(used >= beforeMark - 1 && used <= afterMark + 1,
                          "used now: " + used + " read between " + beforeMark + " and " + afterMark);
            Assert.AreEqual("CAB-a", info[3], "its file list kept");
            Assert.IsFalse(Caching.MarkAsUsed("http://127.0.0.1/b.bundle", 3), "nothing to mark");

            Caching.maximumAvailableDiskSpace = 5000;
            Assert.AreEqual(5000L, Caching.maximumAvailableDiskSpace, "stored as given");
            Assert.AreEqual(5000L - entrySize, Caching.spaceFree, "free under the new maximum");
            Caching.maximumAvailableDiskSpace = 10;
            Assert.AreEqual(0L, Caching.spaceFree, "a maximum below the bytes used leaves nothing, not a wrap");
            Caching.maximumAvailableDiskSpace = long.MaxValue;

            NativeProbe.StartConsoleCapture();
            Caching.expirationDelay = 20000000;
            string console = NativeProbe.StopConsoleCapture();
            Assert.AreEqual(12960000, Caching.expirationDelay, "at most 150 days");
            Assert.Contains("Cache expiration may not be higher then 12960000", console, "said once");
            Caching.expirationDelay = 1000;
            Assert.AreEqual(1000, Caching.expirationDelay, "a shorter delay is kept");

            CacheIndex[] index = Caching.index;
            Assert.AreEqual(1, index.Length, "one cache folder");
            Assert.AreEqual("Shared", index[0].name, "the shared cache");
            Assert.IsTrue(index[0].expires > Now(), "not expired");

            Assert.IsFalse(Caching.CleanNamedCache("../Library"), "a name is one folder of the cache root");
            Assert.IsFalse(Caching.CleanNamedCache("Missing"), "no such cache");
            Assert.IsTrue(Directory.Exists(entry), "nothing deleted");

            Caching.enabled = false;
            Assert.IsFalse(Caching.enabled, "disabled");
            Caching.enabled = true;

            Assert.IsTrue(Caching.CleanCache(), "the cache folder is deleted");
            Assert.IsFalse(Directory.Exists(shared), "gone from the disk");
            Assert.AreEqual(0L, Caching.spaceUsed, "nothing counted");
            Assert.IsFalse(Caching.IsVersionCached("http://127.0.0.1/a.bundle", 3), "no longer cached");
            Assert.IsFalse(Caching.CleanCache(), "nothing left to delete");
        }
    }
}
