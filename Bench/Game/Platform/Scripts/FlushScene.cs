using System;
using Object = VortaEngine.Object;
using System.IO;
using System.Reflection;
using VortaEngine;

namespace PersistenceBench
{
    // The managed side of the flush benchmark: 100 scrambled integer values (80 per-seat, 20
    // settings) in a database of its own; each Flush changes every one of them (deferred) and
    // runs the writer's FlushAll, which commits them in one transaction with a full sync. The
    // first four of them are the coins the frame-commit runs change every frame. The data store
    // runs make a GameDataStore on a fresh database of their own and time its Init.
    public static class FlushScene
    {
        public const int kFrameCoins = 4;
        static string flushFileName;
        static GameObject storeObject;
        static GameDataStore store;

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
            flushFileName = fileName;
            SqlitePersistentValueBase.databaseFileName = fileName;
            string path = DeleteDatabase(fileName);
            values = new ScrambledPersistentValue<int, int>[kSeatValues + kSettings];
            for (int i = 0; i < values.Length; ++i)
                values[i] = new ScrambledPersistentValue<int, int>(Key(i));
            Flush();
            return path;
        }

        static string DeleteDatabase(string fileName)
        {
            string path = Application.persistentDataPath + "/" + fileName;
            foreach (string suffix in new[] { "", "-wal", "-shm" })
                if (File.Exists(path + suffix))
                    File.Delete(path + suffix);
            return path;
        }

        /// Back to the flush values' database: their next write opens it again, as a write
        /// after a release does.
        public static void UseFlushDatabase()
        {
            SqlitePersistentValueBase.databaseFileName = flushFileName;
        }

        /// Releases every value, which closes the database, and makes a fresh one the next
        /// construction opens. The diagnostic text, which each opening lengthens, starts empty,
        /// so that every timed Init appends to the same length.
        public static string FreshDatabase(string fileName)
        {
            SqlitePersistentValueRegistry.ReleaseAll();
            SqlitePersistentValueBase.databaseFileName = fileName;
            LoaderDiagnostics.text = "";
            return DeleteDatabase(fileName);
        }

        /// A data store not yet initialised, on an object of its own.
        public static void MakeStore()
        {
            storeObject = new GameObject("BenchDataStore");
            store = (GameDataStore)storeObject.AddComponentOfType(typeof(GameDataStore));
        }

        public static void InitStore()
        {
            store.Init();
        }

        public static void DropStore()
        {
            SqlitePersistentValueRegistry.ReleaseAll();
            Object.DestroyImmediateNoFlag(storeObject);
            storeObject = null;
            store = null;
        }

        /// Opens a fresh database with a value of its own and answers the connection's sqlite3
        /// handle, so that the statements an Init runs after the opening can be traced.
        public static long OpenForTrace(string fileName)
        {
            FreshDatabase(fileName);
            new SqlitePersistentValue<int>("TraceOpening");
            FieldInfo shared = typeof(SqlitePersistentValueBase).GetField("connection", BindingFlags.NonPublic | BindingFlags.Static);
            object connection = shared.GetValue(null);
            object engine = Field(connection, "_sql");
            object handle = Field(engine, "_sql");
            return ((IntPtr)Field(handle, "handle")).ToInt64();
        }

        static object Field(object holder, string name)
        {
            for (Type type = holder.GetType(); type != null; type = type.BaseType)
            {
                FieldInfo field = type.GetField(name, BindingFlags.NonPublic | BindingFlags.Instance);
                if (field != null)
                    return field.GetValue(holder);
            }
            throw new MissingFieldException(holder.GetType().Name, name);
        }

        /// The frame's coin changes, deferred: the writer commits them at the end of the frame.
        public static void SetFrameCoins(int frame)
        {
            for (int i = 0; i < kFrameCoins; ++i)
                values[i].SetDeferred(frame * 10 + i);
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
