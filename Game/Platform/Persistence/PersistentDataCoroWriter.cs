using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Runs the queued writes of the persistent values. Every value changed in a frame is committed
// at the end of that frame, before it is shown, in one transaction; a frame without changes
// writes nothing. Frame commits leave the syncing to the log's checkpoints, except the first one
// a second (real time) or more after the last synced commit; FlushAll (money moved, a pause, the
// quit) commits with a full sync. The log is checkpointed off play frames: at a pause, a scene
// change, the quit, and when it has grown past its limit.
public class PersistentDataCoroWriter : MonoBehaviour
{
    public struct TimeEvt
    {
        /// Game time in seconds when the write was queued; nothing reads it.
        public float time;
        public Action callback;
    }

    static PersistentDataCoroWriter instance;
    /// Queued writes, oldest first; one per pending value.
    Queue<TimeEvt> queue;

    /// Log length past which a frame commit checkpoints; pages of the database's page size.
    internal static long walCheckpointPages = 4000;
    const float kSyncIntervalSeconds = 1.0F;

    // Real time of the last synced commit; frame commits since then are durable once a later
    // sync or checkpoint runs.
    static float lastSyncTime = float.NegativeInfinity;
    static bool unsyncedCommits;
    // Set by the quit handler once every value is released: a write after that (a destruction
    // notification that runs later) reopens the database, is written at once and released again.
    internal static bool releasedAtQuit;
    // Values whose failing write has been reported; each is reported once until it succeeds.
    static readonly HashSet<object> failingWrites = new HashSet<object>();
    readonly List<TimeEvt> working = new List<TimeEvt>();
    static readonly WaitForEndOfFrame kEndOfFrame = new WaitForEndOfFrame();

    public static void Enqueue(Action callback)
    {
        if (releasedAtQuit)
        {
            WriteAfterRelease(callback);
            return;
        }
        EnsureInstance();
        instance.queue.Enqueue(new TimeEvt { time = Time.time, callback = callback });
    }

    public static void EnsureInstance()
    {
        if (instance != null)
            return;
        GameObject holder = new GameObject(PersistenceDesign.writerObjectName);
        instance = (PersistentDataCoroWriter)holder.AddComponentOfType(typeof(PersistentDataCoroWriter));
    }

    internal static PersistentDataCoroWriter Instance { get { return instance; } }

    /// Raised as a commit of the queued writes begins, while every value holds what the commit
    /// stores. Money can be committed in the middle of a frame (a coin-in, a catch, a paid bonus
    /// flush at once), so what must know every state a stop may leave behind watches this.
    internal static event Action Committing;
    internal int QueuedCount { get { return queue.Count; } }

    void Awake()
    {
        queue = new Queue<TimeEvt>();
        StartCoroutineFromEnumerator(CommitAtEndOfFrames());
    }

    IEnumerator CommitAtEndOfFrames()
    {
        while (true)
        {
            yield return kEndOfFrame;
            if (queue.Count > 0)
                Commit(false);
        }
    }

    /// Runs and removes every queued write, committing with a full sync.
    public void FlushAll()
    {
        if (queue.Count > 0)
            Commit(true);
        else if (unsyncedCommits)
            SyncLog();
    }

    // Commits the queue in one transaction. When that fails the transaction is rolled back and
    // the writes run one by one: a failing one stays queued, in order, and is retried at the
    // next commit without holding back the others.
    void Commit(bool fullSync)
    {
        if (Committing != null)
            Committing();
        float now = Time.realtimeSinceStartup;
        bool sync = fullSync || now - lastSyncTime >= kSyncIntervalSeconds;
        working.Clear();
        while (queue.Count > 0)
            working.Add(queue.Dequeue());
        bool batched = false;
        try
        {
            batched = SqlitePersistentValueBase.BeginWrites(sync);
            foreach (TimeEvt record in working)
                record.callback();
            if (batched)
                SqlitePersistentValueBase.CommitWrites();
            working.Clear();
            failingWrites.Clear();
        }
        catch (Exception)
        {
            if (batched)
                SqlitePersistentValueBase.RollBackWrites();
            WriteOneByOne();
        }
        if (sync)
            SqlitePersistentValueBase.EndFullSync();
        // Writes made without the writer's transaction (the database was closed and each value
        // reopened it) are synced by a checkpoint when the commit must be synced.
        if (!batched && fullSync)
            SqlitePersistentValueBase.Checkpoint();
        if (sync && queue.Count == 0)
        {
            lastSyncTime = now;
            unsyncedCommits = false;
        }
        else
        {
            unsyncedCommits = true;
        }
        if (!fullSync && SqlitePersistentValueBase.WalPageCount() >= walCheckpointPages)
            SqlitePersistentValueBase.Checkpoint();
    }

    void WriteOneByOne()
    {
        foreach (TimeEvt record in working)
        {
            try
            {
                record.callback();
                failingWrites.Remove(record.callback.Target);
            }
            catch (Exception e)
            {
                queue.Enqueue(record);
                if (failingWrites.Add(record.callback.Target))
                    Debug.LogErrorMessage("A persistent value could not be written; it stays queued and is tried again: " +
                                          e.Message);
            }
        }
        working.Clear();
    }

    // A sync with nothing to write: the checkpoint syncs the log before copying it.
    static void SyncLog()
    {
        SqlitePersistentValueBase.Checkpoint();
        lastSyncTime = Time.realtimeSinceStartup;
        unsyncedCommits = false;
    }

    static void WriteAfterRelease(Action callback)
    {
        try
        {
            callback();
        }
        catch (Exception e)
        {
            Debug.LogErrorMessage("A persistent value written after the quit could not be stored: " + e.Message);
        }
        SqlitePersistentValueRegistry.ReleaseAll();
    }

    void FlushAndCheckpoint()
    {
        FlushAll();
        SqlitePersistentValueBase.Checkpoint();
        unsyncedCommits = false;
    }

    // The flag is ignored: either value flushes.
    void OnApplicationPause(bool paused)
    {
        FlushAndCheckpoint();
    }

    void OnApplicationFocus(bool focused)
    {
        FlushAndCheckpoint();
    }

    // Quit messages reach the behaviours in no fixed order, so the values are released here,
    // after the last flush, rather than by a handler of their own.
    void OnApplicationQuit()
    {
        FlushAndCheckpoint();
        SqlitePersistentValueRegistry.ReleaseAll();
        releasedAtQuit = true;
    }

    // A scene change destroys the writer: its queue is written first.
    void OnDestroy()
    {
        FlushAndCheckpoint();
        if (instance == this)
            instance = null;
    }
}
