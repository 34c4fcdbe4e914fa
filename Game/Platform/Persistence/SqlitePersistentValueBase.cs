using System;
using System.Collections.Generic;
using System.Data;
using System.Globalization;
using System.IO;
using System.Text.RegularExpressions;
using Mono.Data.Sqlite;
using VortaEngine;

// The database state every persistent value shares: one connection and one command for the
// whole run, opened by the first value constructed and closed when the last live value is
// released. A file that is not a database, or a damaged one, is kept aside and a fresh one made;
// when the file cannot be opened at all (another program holds it locked, say) the values live in
// an in-memory database, and every flush tries the file again until it opens, then writes every
// value there.
public abstract class SqlitePersistentValueBase
{
    /// Name of the database file in the writable folder and in the initial-data subfolder.
    public static string databaseFileName = PersistenceDesign.databaseFileName;
    /// The one connection; owned here, closed and dropped when the live-value count returns to 0.
    static SqliteConnection connection;
    /// Values constructed and not yet released.
    static int liveValueCount;
    /// The one command of the connection; it carries exactly one positional parameter.
    static SqliteCommand command;

    // The live values in construction order: what the in-memory store hands over to the file.
    static readonly List<SqlitePersistentValueBase> liveValues = new List<SqlitePersistentValueBase>();
    // Path of the open file; null while the values live in memory.
    static string filePath;
    static bool inMemory;
    static int pageSize = 4096;
    /// How long a statement waits for a lock another connection holds before it fails, in
    /// seconds.
    internal static int lockWaitSeconds = 30;

    const string kInitialDataFolder = "/InitialData/";
    const string kMemoryDataSource = ":memory:";
    // Committed frames stay in the write-ahead log until a checkpoint, which the writer runs off
    // play frames; a log cut back to its frames after each reset lets its length count them.
    const string kSetupStatement =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0; PRAGMA journal_size_limit=0;";
    const string kDiagnosticLabel = "db:";
    const string kDiagnosticSeparator = "|";
    static readonly Regex kKeyPattern = new Regex("^[A-Za-z0-9_]+$");
    static readonly byte[] kDatabaseHeader = System.Text.Encoding.ASCII.GetBytes("SQLite format 3\0");
    const int kWalHeaderBytes = 32;
    const int kWalFrameHeaderBytes = 24;

    // Counts the connections opened this run: a statement a value keeps prepared belongs to the
    // connection of the count it was made under.
    static int connectionGeneration;

    internal static int LiveValueCount { get { return liveValueCount; } }
    internal static bool IsInMemory { get { return connection != null && inMemory; } }
    internal static bool IsOpen { get { return connection != null; } }

    /// The release operation the registry calls.
    public abstract void Release();

    // Makes the record of this value exist on the current connection (schema, count, insert).
    internal abstract void CreateRecord();
    // Disposes the statements the value keeps prepared, before their connection closes.
    internal abstract void DropPreparedStatements();
    // The stored value as the database returns it, and its write back, for moving a value
    // from the in-memory database to the file.
    internal abstract object ReadStoredObject();
    internal abstract void WriteStoredObject(object stored);

    protected static SqliteCommand Command { get { return command; } }

    protected static int ConnectionGeneration { get { return connectionGeneration; } }

    /// A command of its own on the open connection with one positional parameter of the type,
    /// for a statement run again and again: its text stays, so the statement stays prepared.
    /// Owned by the caller, who disposes it before the connection goes.
    protected static SqliteCommand NewPreparedCommand(string text, DbType parameterType)
    {
        SqliteCommand made = NewCommand(connection);
        made.CommandText = text;
        made.Parameters[0].DbType = parameterType;
        return made;
    }

    protected internal static bool IsValidKey(string key)
    {
        return key != null && kKeyPattern.IsMatch(key);
    }

    // The key as an identifier: keys are checked to hold letters, digits and underscores only,
    // and are quoted so that one that spells a keyword still names its own table.
    protected internal static string QuotedKey(string key)
    {
        return "\"" + key + "\"";
    }

    protected static void AddLive(SqlitePersistentValueBase value)
    {
        ++liveValueCount;
        liveValues.Add(value);
    }

    protected static void RemoveLive(SqlitePersistentValueBase value)
    {
        liveValues.Remove(value);
        --liveValueCount;
        if (liveValueCount > 0)
            return;
        liveValueCount = 0;
        CloseShared();
    }

    static void CloseShared()
    {
        if (command != null)
        {
            command.Dispose();
            command = null;
        }
        if (connection != null)
        {
            connection.Close();
            connection.Dispose();
            connection = null;
            ++connectionGeneration;
        }
        filePath = null;
        inMemory = false;
    }

    // The opening sequence: run by a construction that finds no connection.
    protected static void EnsureOpen()
    {
        if (connection != null)
            return;
        string path = PrepareFile();
        LoaderDiagnostics.Append("a");
        string failure;
        connection = OpenFile(path, true, out failure);
        if (connection != null)
        {
            filePath = path;
            inMemory = false;
        }
        else
        {
            connection = OpenMemory();
            inMemory = true;
            string notice = "The game's database " + path + " cannot be opened (" + failure +
                            "); values are kept in memory until it opens.";
            LoaderDiagnostics.Append(kDiagnosticSeparator + notice + kDiagnosticSeparator);
            Debug.LogErrorMessage(notice);
        }
        ++connectionGeneration;
        LoaderDiagnostics.Append("b");
        LoaderDiagnostics.Append("c");
        command = NewCommand(connection);
        LoaderDiagnostics.Append("e");
    }

    // The path of the database file, with the initial copy made when there is no file yet.
    static string PrepareFile()
    {
        if (string.IsNullOrEmpty(databaseFileName))
            databaseFileName = PersistenceDesign.fallbackDatabaseFileName;
        string folder = Application.persistentDataPath;
        string path = folder + "/" + databaseFileName;
        CopyInitialDatabase(path);
        LoaderDiagnostics.Append(kDiagnosticLabel + folder + kDiagnosticSeparator + databaseFileName + kDiagnosticSeparator);
        return path;
    }

    /// A connection of its own to the game's database file, opened and set up as the shared one
    /// is; null, with the reason, when the file cannot be opened. Owned by the caller.
    internal static SqliteConnection OpenOwnConnection(out string failure)
    {
        return OpenFile(PrepareFile(), true, out failure);
    }

    static SqliteCommand NewCommand(SqliteConnection on)
    {
        SqliteCommand made = on.CreateCommand();
        made.Parameters.Add(made.CreateParameter());
        return made;
    }

    static void CopyInitialDatabase(string path)
    {
        if (File.Exists(path))
            return;
        string source = Application.dataPath + kInitialDataFolder + databaseFileName;
        if (!File.Exists(source))
            return;
        try
        {
            File.Copy(source, path, false);
        }
        catch (Exception e)
        {
            LoaderDiagnostics.Append(kDiagnosticSeparator + e + kDiagnosticSeparator);
        }
    }

    // An open, set-up connection to the file, or null with the reason. A file that is not a
    // database, or one that opens but is damaged (it reports itself malformed or fails the quick
    // check), goes aside with its log and index, and the opening runs once more on a new file. A
    // file that cannot be opened for another reason (it is locked, say) is left as it is.
    static SqliteConnection OpenFile(string path, bool recordDiagnostics, out string failure)
    {
        // Checked before the library opens it: closing a connection to a file that is no
        // database deletes the log and index beside it, which are kept aside with the file.
        bool keptAside = !HasDatabaseHeader(path) && KeepAside(path, null, "was not a database");
        for (int attempt = keptAside ? 1 : 0;; ++attempt)
        {
            SqliteConnection opened = new SqliteConnection(ConnectionText(path));
            string damage;
            try
            {
                opened.Open();
                damage = QuickCheck(opened);
                if (damage == null)
                {
                    RunSetup(opened);
                    failure = null;
                    return opened;
                }
            }
            catch (Exception e)
            {
                if (recordDiagnostics)
                    LoaderDiagnostics.Append(kDiagnosticSeparator + e + kDiagnosticSeparator);
                SqliteException sqlite = e as SqliteException;
                bool damaged = sqlite != null &&
                               (sqlite.ErrorCode == SQLiteErrorCode.NotADatabase || sqlite.ErrorCode == SQLiteErrorCode.Corrupt);
                if (!damaged)
                {
                    opened.Dispose();
                    failure = OneLine(e.Message);
                    return null;
                }
                damage = OneLine(e.Message);
            }
            if (attempt == 0 && KeepAside(path, opened, "is damaged (" + damage + ")"))
                continue;
            opened.Dispose();
            failure = damage;
            return null;
        }
    }

    // The library's messages put its own text and the database's on lines of their own.
    static string OneLine(string message)
    {
        string[] parts = message.Split(new[] { '\r', '\n' }, StringSplitOptions.RemoveEmptyEntries);
        return string.Join(": ", parts);
    }

    // The quick check's findings, or null when it finds the file whole.
    static string QuickCheck(SqliteConnection on)
    {
        var findings = new List<string>();
        using (SqliteCommand check = on.CreateCommand())
        {
            check.CommandText = "PRAGMA quick_check(3)";
            using (SqliteDataReader rows = check.ExecuteReader())
                while (rows.Read())
                    findings.Add(Convert.ToString(rows.GetValue(0), CultureInfo.InvariantCulture));
        }
        if (findings.Count == 1 && findings[0] == "ok")
            return null;
        return findings.Count == 0 ? "the quick check found nothing to check" : OneLine(string.Join("; ", findings.ToArray()));
    }

    static SqliteConnection OpenMemory()
    {
        SqliteConnection opened = new SqliteConnection(ConnectionText(kMemoryDataSource));
        opened.Open();
        RunSetup(opened);
        return opened;
    }

    static string ConnectionText(string path)
    {
        // The builder quotes a path that holds the connection text's own separators.
        SqliteConnectionStringBuilder text = new SqliteConnectionStringBuilder();
        text.DataSource = path;
        text.DefaultTimeout = lockWaitSeconds;
        return text.ConnectionString;
    }

    static void RunSetup(SqliteConnection on)
    {
        using (SqliteCommand setup = on.CreateCommand())
        {
            setup.CommandText = kSetupStatement;
            setup.ExecuteNonQuery();
            setup.CommandText = "PRAGMA page_size";
            pageSize = Convert.ToInt32(setup.ExecuteScalar(), CultureInfo.InvariantCulture);
        }
    }

    // True for a missing or empty file (the library makes a new database there) and for one
    // that starts with the database header.
    static bool HasDatabaseHeader(string path)
    {
        try
        {
            if (!File.Exists(path))
                return true;
            using (FileStream file = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite))
            {
                if (file.Length == 0)
                    return true;
                byte[] header = new byte[kDatabaseHeader.Length];
                int read = 0;
                while (read < header.Length)
                {
                    int got = file.Read(header, read, header.Length - read);
                    if (got <= 0)
                        return false;
                    read += got;
                }
                for (int i = 0; i < header.Length; ++i)
                    if (header[i] != kDatabaseHeader[i])
                        return false;
                return true;
            }
        }
        catch (Exception)
        {
            // An unreadable file is left to the open, which reports why.
            return true;
        }
    }

    // Keeps the file and its log and index as <name>.damaged-<date>-<time>[-wal|-shm], then
    // closes the connection to it, when one is open, and removes them. They are copied while the
    // connection is open because its close folds the log into the file and deletes the log.
    static bool KeepAside(string path, SqliteConnection open, string what)
    {
        string stamp = ".damaged-" + DateTime.Now.ToString("yyyyMMdd-HHmmss", CultureInfo.InvariantCulture);
        string target = path + stamp;
        for (int n = 2; File.Exists(target); ++n)
            target = path + stamp + "-" + n;
        string[] suffixes = { "", "-wal", "-shm" };
        try
        {
            foreach (string suffix in suffixes)
                if (File.Exists(path + suffix))
                    File.Copy(path + suffix, target + suffix, false);
        }
        catch (Exception e)
        {
            foreach (string suffix in suffixes)
                if (File.Exists(target + suffix))
                    File.Delete(target + suffix);
            Debug.LogErrorMessage("The game's database " + path + " " + what + " and cannot be kept aside: " + e.Message);
            return false;
        }
        if (open != null)
            open.Dispose();
        foreach (string suffix in suffixes)
            if (File.Exists(path + suffix))
                File.Delete(path + suffix);
        Debug.LogWarningMessage("The game's database " + path + " " + what + "; it is kept as " + target + " and a new one is made.");
        return true;
    }

    // While the values live in memory, tries the file again; once it opens, every live value
    // is written there and the file is used from then on.
    static void RetryFile()
    {
        if (!inMemory || connection == null)
            return;
        string path = Application.persistentDataPath + "/" + databaseFileName;
        string failure;
        SqliteConnection opened = OpenFile(path, false, out failure);
        if (opened == null)
            return;
        SqliteCommand memoryCommand = command;
        try
        {
            List<object> stored = new List<object>(liveValues.Count);
            foreach (SqlitePersistentValueBase value in liveValues)
                stored.Add(value.ReadStoredObject());
            command = NewCommand(opened);
            Execute("BEGIN IMMEDIATE");
            for (int i = 0; i < liveValues.Count; ++i)
            {
                liveValues[i].CreateRecord();
                liveValues[i].WriteStoredObject(stored[i]);
            }
            Execute("COMMIT");
        }
        catch (Exception e)
        {
            if (command != memoryCommand)
                command.Dispose();
            opened.Dispose();
            command = memoryCommand;
            Debug.LogErrorMessage("The game's database " + path + " opened but could not take the values kept in memory: " +
                                  e.Message);
            return;
        }
        memoryCommand.Dispose();
        foreach (SqlitePersistentValueBase value in liveValues)
            value.DropPreparedStatements();
        connection.Close();
        connection.Dispose();
        connection = opened;
        ++connectionGeneration;
        filePath = path;
        inMemory = false;
        string notice = "The game's database " + path + " is open; " + liveValues.Count + " values kept in memory are written to it.";
        LoaderDiagnostics.Append(kDiagnosticSeparator + notice + kDiagnosticSeparator);
        Debug.LogWarningMessage(notice);
    }

    static void Execute(string statement)
    {
        command.CommandText = statement;
        command.ExecuteNonQuery();
    }

    // Starts the writer's transaction (after trying the file again when the values live in
    // memory); false when no connection is open, so that each write runs on its own.
    internal static bool BeginWrites(bool fullSync)
    {
        if (connection == null)
            return false;
        RetryFile();
        if (fullSync)
            Execute("PRAGMA synchronous=FULL");
        Execute("BEGIN IMMEDIATE");
        return true;
    }

    internal static void CommitWrites()
    {
        Execute("COMMIT");
    }

    internal static void RollBackWrites()
    {
        try
        {
            Execute("ROLLBACK");
        }
        catch (SqliteException)
        {
            // The failure that led here may have ended the transaction already.
        }
    }

    // Back to the frame commits' sync level after a transaction that began with a full sync.
    internal static void EndFullSync()
    {
        if (connection == null)
            return;
        try
        {
            Execute("PRAGMA synchronous=NORMAL");
        }
        catch (SqliteException e)
        {
            Debug.LogWarningMessage("The game's database keeps its sync level: " + e.Message);
        }
    }

    /// Pages in the write-ahead log since it last started over; 0 in memory or when closed.
    internal static long WalPageCount()
    {
        if (connection == null || inMemory)
            return 0;
        FileInfo log = new FileInfo(filePath + "-wal");
        if (!log.Exists || log.Length <= kWalHeaderBytes)
            return 0;
        return (log.Length - kWalHeaderBytes) / (pageSize + kWalFrameHeaderBytes);
    }

    /// Rows changed through the connection since it opened; -1 when none is open.
    internal static long TotalChanges()
    {
        if (connection == null)
            return -1;
        command.CommandText = "SELECT total_changes()";
        return Convert.ToInt64(command.ExecuteScalar(), CultureInfo.InvariantCulture);
    }

    /// Copies committed pages from the log into the file without waiting for readers; this
    /// syncs the log first.
    internal static void Checkpoint()
    {
        if (connection == null || inMemory)
            return;
        try
        {
            command.CommandText = "PRAGMA wal_checkpoint(PASSIVE)";
            command.ExecuteNonQuery();
        }
        catch (SqliteException e)
        {
            Debug.LogWarningMessage("The game's database could not checkpoint its log: " + e.Message);
        }
    }
}
