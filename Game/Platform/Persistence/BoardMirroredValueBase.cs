using System;
using System.Collections.Generic;
using System.Data;
using System.Globalization;
using Mono.Data.Sqlite;
using VortaEngine;

// What the board-mirrored values share: a connection of their own to the game's database, the
// database's 16-byte identity (in the database and at board address 0: a board that holds
// another identity holds another database's values and is written again), and the next free
// board address. The identity and the next address are loaded with the connection, board or no
// board, and forgotten when it closes; the board is checked against the identity the first time
// a value finds it open, and again after it was seen closed.
//
// Board memory: bytes 0-15 the identity, from 16 on the values in the order their keys were
// first created, little-endian. A key's table holds its value, its board address and its size.
public abstract class BoardMirroredValueBase
{
    public const int kIdentityBytes = 16;
    public const int kFirstValueAddress = 16;
    // A name no key can take (keys hold letters, digits and underscores only).
    protected const string kIdentityTable = "\"board-identity\"";

    static SqliteConnection connection;
    static int liveValueCount;
    /// The shared command; statements that take values bind them.
    static SqliteCommand command;
    static int nextBoardAddress = kFirstValueAddress;
    static byte[] databaseIdentity = new byte[kIdentityBytes];
    static bool resyncFlag;
    // The identity was made by this connection and no board has received it yet.
    static bool identityIsNew;
    // The open board was read and holds this database's identity (written if it held another).
    static bool boardChecked;

    /// Finds the cabinet's board: the game manager's when there is one, otherwise the shared
    /// driver. Tests put a board of their own here.
    internal static Func<CabinetIO> findBoard = DefaultBoard;

    static CabinetIO DefaultBoard()
    {
        FishGameManager manager = FishGameManager.Instance;
        CabinetIO io = manager != null ? manager.Cabinet : null;
        return io ?? CabinetIOLocator.GetDriver();
    }

    internal static int LiveValueCount { get { return liveValueCount; } }
    internal static int NextBoardAddress { get { return nextBoardAddress; } }

    protected static SqliteCommand Command { get { return command; } }
    protected static bool ResyncFlag { get { return resyncFlag; } }

    public abstract void Release();
    /// Writes the database's value to the board.
    public abstract void Resync();

    protected static bool IsEmptyIdentity(byte[] identity)
    {
        foreach (byte b in identity)
            if (b != 0)
                return false;
        return true;
    }

    protected static bool SameBytes(byte[] a, byte[] b, int count)
    {
        if (a == null || b == null || a.Length < count || b.Length < count)
            return false;
        for (int i = 0; i < count; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    internal static byte[] DatabaseIdentity { get { return (byte[])databaseIdentity.Clone(); } }

    /// Opens the connection when none is open; false, with an error, when the file cannot be.
    protected static bool EnsureOpen()
    {
        if (connection != null)
            return true;
        string failure;
        SqliteConnection opened = SqlitePersistentValueBase.OpenOwnConnection(out failure);
        if (opened == null)
        {
            Debug.LogErrorMessage("The board-mirrored values cannot open the game's database: " + failure);
            return false;
        }
        connection = opened;
        command = opened.CreateCommand();
        nextBoardAddress = FirstFreeAddress();
        resyncFlag = false;
        boardChecked = false;
        LoadIdentity();
        return true;
    }

    // Loads the database's identity, or makes and stores one.
    static void LoadIdentity()
    {
        using (SqliteCommand identity = connection.CreateCommand())
        {
            identity.CommandText = "CREATE TABLE IF NOT EXISTS " + kIdentityTable + " (identity BLOB)";
            identity.ExecuteNonQuery();
            identity.CommandText = "SELECT identity FROM " + kIdentityTable + " LIMIT 1";
            byte[] stored = identity.ExecuteScalar() as byte[];
            if (stored != null && stored.Length == kIdentityBytes && !IsEmptyIdentity(stored))
            {
                databaseIdentity = stored;
                identityIsNew = false;
                return;
            }
            databaseIdentity = Guid.NewGuid().ToByteArray();
            identityIsNew = true;
            identity.CommandText = "DELETE FROM " + kIdentityTable + "; INSERT INTO " + kIdentityTable + " (identity) VALUES (@identity)";
            identity.Parameters.Add(new SqliteParameter("@identity", DbType.Binary) { Value = databaseIdentity });
            identity.ExecuteNonQuery();
        }
    }

    // Past the last value a table of this family holds: addresses are given once and kept, so
    // a key created in a later run, in whatever order, never takes another's bytes.
    static int FirstFreeAddress()
    {
        var tables = new List<string>();
        command.CommandText = "SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE '%board_address INTEGER%'";
        command.Parameters.Clear();
        using (IDataReader rows = command.ExecuteReader())
            while (rows.Read())
                tables.Add(rows.GetString(0));
        long next = kFirstValueAddress;
        foreach (string table in tables)
        {
            if (!SqlitePersistentValueBase.IsValidKey(table))
                continue;
            command.CommandText = "SELECT MAX(board_address + board_size) FROM " + SqlitePersistentValueBase.QuotedKey(table);
            object end = command.ExecuteScalar();
            if (end != null && !(end is DBNull))
                next = Math.Max(next, Convert.ToInt64(end, CultureInfo.InvariantCulture));
        }
        return (int)Math.Min(next, int.MaxValue);
    }

    /// The identity step with an open board, at a construction or when a value first finds it
    /// open: a board that holds another identity (or any board, for a new identity) receives
    /// this database's and the values made so far (while it was closed), and the values made
    /// from now on write their stored copies to it. A failed read leaves it unchecked.
    protected static void EnsureIdentity(CabinetIO board)
    {
        if (boardChecked)
            return;
        byte[] onBoard;
        bool read = board.ReadBoardValue(0, kIdentityBytes, out onBoard);
        if (!identityIsNew && !read)
            return;
        boardChecked = true;
        if (!identityIsNew && SameBytes(onBoard, databaseIdentity, kIdentityBytes))
            return;
        board.WriteBoardValue(true, 0, kIdentityBytes, databaseIdentity);
        identityIsNew = false;
        resyncFlag = true;
        BoardMirroredValueWatcher watcher = BoardMirroredValueWatcher.Instance;
        if (watcher != null)
            foreach (BoardMirroredValueBase value in watcher.Values.ToArray())
                value.Resync();
    }

    /// Before a value uses an open board: the first time (or after it was seen closed) the board
    /// is checked, and one of another database receives this one's identity and every value.
    /// True when the board may be used: it holds this database's identity.
    protected static bool BoardReady(CabinetIO board)
    {
        if (board == null || !board.IsOpen())
        {
            boardChecked = false;
            return false;
        }
        EnsureIdentity(board);
        return boardChecked;
    }

    /// The next free board range of the size; the address given.
    protected static int TakeBoardRange(int size)
    {
        int address = nextBoardAddress;
        nextBoardAddress += size;
        return address;
    }

    /// The watcher's check on a board report: a board that holds another identity receives
    /// this database's and every value again. True when it was written.
    internal static bool CheckBoard(CabinetIO board, List<BoardMirroredValueBase> values)
    {
        byte[] onBoard;
        if (board == null || !board.ReadBoardValue(0, kIdentityBytes, out onBoard))
            return false;
        Debug.LogMessage("The game's database identity is " + BitConverter.ToString(databaseIdentity).Replace("-", "") + ".");
        if (IsEmptyIdentity(databaseIdentity))
            return false;
        boardChecked = true;
        if (SameBytes(onBoard, databaseIdentity, kIdentityBytes))
            return false;
        Debug.LogMessage("The cabinet's board holds another database's values; it receives this one's.");
        board.WriteBoardValue(true, 0, kIdentityBytes, databaseIdentity);
        identityIsNew = false;
        resyncFlag = true;
        foreach (BoardMirroredValueBase value in values.ToArray())
            value.Resync();
        return true;
    }

    protected static void AddLive()
    {
        ++liveValueCount;
    }

    protected static void RemoveLive()
    {
        if (--liveValueCount > 0)
            return;
        liveValueCount = 0;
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
        }
        databaseIdentity = new byte[kIdentityBytes];
        resyncFlag = false;
        identityIsNew = false;
        boardChecked = false;
        nextBoardAddress = kFirstValueAddress;
    }
}
