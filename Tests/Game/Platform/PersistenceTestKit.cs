using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// What the persistence tests share: a database file of the case's own in the writable folder
// (cases run side by side), its tables read by the sqlite3 program as another process would,
// and the writer's end-of-frame commit run by frames of the real player loop.
public static class PersistenceTestKit
{
    public const int kMask = 0x5A3C96E1;

    public static string Folder { get { return Application.persistentDataPath; } }
    public static string Path { get { return Folder + "/" + SqlitePersistentValueBase.databaseFileName; } }

    // A fresh run: the case's own file name, no files left from an earlier run of the case.
    public static void Begin(string caseName)
    {
        BehaviourProbe.ResetFrames();
        PersistenceDesign.scrambleMask = kMask;
        PersistenceDesign.registryObjectName = "PersistentValueRegistry";
        PersistenceDesign.writerObjectName = "PersistentDataWriter";
        // The process's number keeps a case apart from another run of it (the traced one).
        SqlitePersistentValueBase.databaseFileName = "PersistenceTest_" + caseName + "_" + Process.GetCurrentProcess().Id + ".db";
        DeleteFiles(Path);
        PersistentDataCoroWriter.releasedAtQuit = false;
    }

    // Writes what is queued, releases every value and takes the writer away, as the quit does.
    public static void End()
    {
        PersistentDataCoroWriter writer = PersistentDataCoroWriter.Instance;
        if (writer != null)
            writer.gameObject.SendMessageNamed("OnApplicationQuit");
        else
            SqlitePersistentValueRegistry.ReleaseAll();
        if (writer != null)
            VortaEngine.Object.DestroyImmediateNoFlag(writer.gameObject);
        PersistentDataCoroWriter.releasedAtQuit = false;
    }

    public static void DeleteFiles(string path)
    {
        foreach (string suffix in new[] { "", "-wal", "-shm" })
        {
            string file = path + suffix;
            if (Directory.Exists(file))
                Directory.Delete(file, true);
            else if (File.Exists(file))
                File.Delete(file);
        }
    }

    // The sqlite3 program's output for the statements, trimmed; it fails the case when the
    // program reports an error.
    public static string Sql(string statements)
    {
        return Sql(Path, statements);
    }

    public static string Sql(string database, string statements)
    {
        ProcessStartInfo start = new ProcessStartInfo("sqlite3");
        start.Arguments = "-batch \"" + database + "\"";
        start.UseShellExecute = false;
        start.RedirectStandardInput = true;
        start.RedirectStandardOutput = true;
        start.RedirectStandardError = true;
        using (Process sqlite = Process.Start(start))
        {
            sqlite.StandardInput.Write(".timeout 2000\n" + statements + "\n");
            sqlite.StandardInput.Close();
            string output = sqlite.StandardOutput.ReadToEnd();
            string errors = sqlite.StandardError.ReadToEnd();
            sqlite.WaitForExit();
            Assert.IsTrue(errors.Length == 0, "sqlite3 reports no error for " + statements + ": " + errors);
            return output.Trim();
        }
    }

    // The one stored value of a key as sqlite3 prints it.
    public static string Stored(string key)
    {
        return Sql("SELECT value FROM \"" + key + "\";");
    }

    public static string Scrambled(int value)
    {
        return (value ^ kMask).ToString(CultureInfo.InvariantCulture);
    }

    // The tables of the database, in name order, space-separated.
    public static string Tables()
    {
        return Sql("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name);");
    }

    // Every update of the keys' records is logged to a table of its own, in order.
    public static void LogUpdates(params string[] keys)
    {
        string statements = "CREATE TABLE IF NOT EXISTS updates (key TEXT, value);";
        foreach (string key in keys)
            statements += "CREATE TRIGGER \"log_" + key + "\" AFTER UPDATE ON \"" + key +
                          "\" BEGIN INSERT INTO updates VALUES ('" + key + "', new.value); END;";
        Sql(statements);
    }

    public static string Updates()
    {
        return Sql("SELECT group_concat(key || '=' || value, ' ') FROM (SELECT key, value FROM updates ORDER BY rowid);");
    }

    public static List<string> Errors(Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith("Error:"));
    }
}

// A behaviour that changes a value in its Update, as game code does during a frame.
public class PersistenceFrameProbe : MonoBehaviour
{
    public Action onUpdate;

    void Update()
    {
        if (onUpdate != null)
            onUpdate();
    }
}
