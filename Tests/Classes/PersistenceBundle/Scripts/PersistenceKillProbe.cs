using System;
using System.IO;
using VortaEngine;

// Writes persistent values every frame so that a run can be killed at any moment: each frame
// first appends its number to the run's log (one unbuffered write), then sets a coin value and a
// setting to values made from it; every 7th frame a third value is set with SetNow and a fourth
// flushed with FlushAll, each logged once it returned. Its start reports what the run before
// left ("PersistenceKillProbe: start ..."); its destruction sets a fifth value, logged first.
// Environment: PERSISTENCE_PROBE_LOG the log's path, PERSISTENCE_PROBE_RUN the run's number;
// PERSISTENCE_PROBE_HOLD set holds the first frame (after its changes, before its commit) for a
// minute, so that a kill lands before the run has committed anything.
public class PersistenceKillProbe : MonoBehaviour
{
    ScrambledPersistentValue<int, int> coins;
    ScrambledPersistentValue<int, int> setting;
    ScrambledPersistentValue<int, int> now;
    ScrambledPersistentValue<int, int> flushed;
    ScrambledPersistentValue<int, int> late;
    FileStream log;
    int run;
    int frame;
    bool holdFirstFrame;

    void Awake()
    {
        // The money probe's runs use the file alone.
        if (!string.IsNullOrEmpty(Environment.GetEnvironmentVariable("MONEY_PROBE_OP")))
        {
            enabled = false;
            return;
        }
        SqlitePersistentValueBase.databaseFileName = "PersistenceProbe.db";
        int.TryParse(Environment.GetEnvironmentVariable("PERSISTENCE_PROBE_RUN"), out run);
        holdFirstFrame = !string.IsNullOrEmpty(Environment.GetEnvironmentVariable("PERSISTENCE_PROBE_HOLD"));
        log = new FileStream(Environment.GetEnvironmentVariable("PERSISTENCE_PROBE_LOG"), FileMode.Append, FileAccess.Write,
                             FileShare.ReadWrite, 1, FileOptions.WriteThrough);
    }

    void Start()
    {
        if (log == null)
            return;
        coins = new ScrambledPersistentValue<int, int>("Coins");
        setting = new ScrambledPersistentValue<int, int>("Setting");
        now = new ScrambledPersistentValue<int, int>("Now");
        flushed = new ScrambledPersistentValue<int, int>("Flushed");
        late = new ScrambledPersistentValue<int, int>("Late");
        Debug.LogMessage("PersistenceKillProbe: start coins " + coins.Value + " setting " + setting.Value + " now " + now.Value +
                         " flushed " + flushed.Value + " late " + late.Value);
    }

    void Append(string line)
    {
        byte[] bytes = System.Text.Encoding.ASCII.GetBytes(line + "\n");
        log.Write(bytes, 0, bytes.Length);
        log.Flush();
    }

    void Update()
    {
        ++frame;
        int n = run * 1000000 + frame;
        Append("frame " + n);
        coins.SetDeferred(n);
        setting.SetDeferred(-n);
        if (frame % 7 == 0)
        {
            now.SetNow(n);
            Append("now " + n);
            flushed.SetDeferred(n);
            PersistentDataCoroWriter.Instance.FlushAll();
            Append("flushed " + n);
        }
        if (frame == 1)
        {
            Debug.LogMessage("PersistenceKillProbe: running");
            if (holdFirstFrame)
                System.Threading.Thread.Sleep(60000);
        }
    }

    void OnDestroy()
    {
        if (log == null)
            return;
        int n = run * 1000000 + frame;
        Append("late " + n);
        late.SetDeferred(n);
    }
}
