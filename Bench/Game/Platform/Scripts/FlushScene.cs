using System.IO;
using VortaEngine;

namespace PersistenceBench
{
    // The managed side of the flush benchmark: 100 scrambled integer values (80 per-seat, 20
    // settings) in a database of its own; each Flush changes every one of them (deferred) and
    // runs the writer's FlushAll, which commits them in one transaction with a full sync.
    public static class FlushScene
    {
        public const int kSeatValues = 80;
        public const int kSettings = 20;
        static ScrambledPersistentValue<int, int>[] values;
        static int round;

        public static string Key(int index)
        {
            return index < kSeatValues ? "SeatCoins" + index : "Setting" + (index - kSeatValues);
        }

        /// The database's path; the file is made and every value written once.
        public static string Prepare(string fileName)
        {
            SqlitePersistentValueBase.databaseFileName = fileName;
            string path = Application.persistentDataPath + "/" + fileName;
            foreach (string suffix in new[] { "", "-wal", "-shm" })
                if (File.Exists(path + suffix))
                    File.Delete(path + suffix);
            values = new ScrambledPersistentValue<int, int>[kSeatValues + kSettings];
            for (int i = 0; i < values.Length; ++i)
                values[i] = new ScrambledPersistentValue<int, int>(Key(i));
            Flush();
            return path;
        }

        public static int Round()
        {
            return round;
        }

        static PersistentDataCoroWriter writer;

        // Found once, as the game keeps the writer it flushes: a search of every object at each
        // flush would be timed as the writer's own cost.
        static PersistentDataCoroWriter Writer()
        {
            if (writer == null)
            {
                PersistentDataCoroWriter.EnsureInstance();
                writer = (PersistentDataCoroWriter)Object.FindFirstObjectOfType(typeof(PersistentDataCoroWriter));
            }
            return writer;
        }

        public static void Flush()
        {
            ++round;
            for (int i = 0; i < values.Length; ++i)
                values[i].SetDeferred(round * 1000 + i);
            Writer().FlushAll();
        }

        /// Folds the log into the file, so that another reader sees every row in the file.
        public static void Checkpoint()
        {
            Writer().gameObject.SendMessageWithValue("OnApplicationPause", true);
        }
    }
}
