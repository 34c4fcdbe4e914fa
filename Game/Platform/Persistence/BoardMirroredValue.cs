using System;
using System.Data;
using System.Globalization;
using Mono.Data.Sqlite;
using VortaEngine;

// One value of type T kept under a key in the game's database and mirrored into the cabinet
// board's memory at an address of its own. Reads prefer the board's copy; writes go to both, so
// that a read after a write finds the value written. With the board closed it is a database
// value alone. Keys hold letters, digits and underscores only; values are bound parameters.
public sealed class BoardMirroredValue<T> : BoardMirroredValueBase
{
    readonly string key;
    string updateStatement;
    readonly CabinetIO board;
    readonly DbType parameterType;
    int boardAddress;
    byte byteSize;
    bool live;

    public BoardMirroredValue(string key)
    {
        this.key = key;
        parameterType = SqlitePersistentValue<T>.ParameterTypeOf();
        board = findBoard();
        if (!SqlitePersistentValueBase.IsValidKey(key))
        {
            Debug.LogErrorMessage("The board-mirrored value key \"" + key + "\" is refused: a key holds letters, digits and underscores only.");
            return;
        }
        try
        {
            if (!EnsureOpen())
                return;
            if (board != null && board.IsOpen())
                EnsureIdentity(board);
            CreateRecord();
        }
        catch (Exception e)
        {
            Debug.LogErrorMessage("The board-mirrored value \"" + key + "\" cannot reach the game's database: " + e.Message);
            return;
        }
        updateStatement = "UPDATE " + Table + " SET value = @value";
        live = true;
        AddLive();
        SqlitePersistentValueRegistry.Register(this);
        BoardMirroredValueWatcher.Register(this);
    }

    string Table { get { return SqlitePersistentValueBase.QuotedKey(key); } }

    internal int BoardAddress { get { return boardAddress; } }
    internal int ByteSize { get { return byteSize; } }

    // The board is open and holds this database's values (checked, and resynced if it held
    // another's, the first time it is found open).
    bool BoardIsOpen()
    {
        return BoardReady(board);
    }

    void CreateRecord()
    {
        Command.Parameters.Clear();
        Command.CommandText = string.Format(CultureInfo.InvariantCulture,
                                            "CREATE TABLE IF NOT EXISTS {0} (value {1} DEFAULT {2}, board_address INTEGER, board_size INTEGER DEFAULT {3})",
                                            Table, SqlitePersistentValue<T>.ColumnTypeName(), SqlitePersistentValue<T>.DefaultValueText(), ByteSizeOf());
        Command.ExecuteNonQuery();
        Command.CommandText = "SELECT value, board_address, board_size FROM " + Table + " LIMIT 1";
        object stored = null;
        bool found = false;
        using (IDataReader row = Command.ExecuteReader())
        {
            if (row.Read())
            {
                found = true;
                stored = row.IsDBNull(0) ? null : row.GetValue(0);
                boardAddress = Convert.ToInt32(row.GetValue(1), CultureInfo.InvariantCulture);
                byteSize = Convert.ToByte(row.GetValue(2), CultureInfo.InvariantCulture);
            }
        }
        if (found)
        {
            if (ResyncFlag)
                WriteToBoard(SqlitePersistentValue<T>.FromObject(stored));
            return;
        }
        byteSize = (byte)ByteSizeOf();
        boardAddress = TakeBoardRange(byteSize);
        Command.CommandText = "INSERT INTO " + Table + " (board_address, board_size) VALUES (@address, @size)";
        Command.Parameters.Add(new SqliteParameter("@address", DbType.Int32) { Value = boardAddress });
        Command.Parameters.Add(new SqliteParameter("@size", DbType.Int32) { Value = (int)byteSize });
        Command.ExecuteNonQuery();
        Command.Parameters.Clear();
        WriteToBoard(default(T));
    }

    /// The board copy when the board answers, otherwise the database's.
    public T Read()
    {
        if (!live)
            return default(T);
        byte[] bytes;
        if (HasBoardEncoding() && BoardIsOpen() && board.ReadBoardValue(boardAddress, byteSize, out bytes) && bytes != null && bytes.Length >= byteSize)
            return Decode(bytes);
        return ReadDatabase();
    }

    T ReadDatabase()
    {
        Command.Parameters.Clear();
        Command.CommandText = "SELECT value FROM " + Table;
        return SqlitePersistentValue<T>.FromObject(Command.ExecuteScalar());
    }

    /// Stores the value in the database and, when the board is open, on the board.
    public void Write(T value)
    {
        if (!live)
            return;
        Command.Parameters.Clear();
        Command.CommandText = updateStatement;
        Command.Parameters.Add(new SqliteParameter("@value", parameterType) { Value = value });
        Command.ExecuteNonQuery();
        Command.Parameters.Clear();
        WriteToBoard(value);
    }

    public void WriteToBoard(T value)
    {
        if (BoardIsOpen())
            board.WriteBoardValue(true, boardAddress, byteSize, Encode(value));
    }

    public override void Resync()
    {
        if (live)
            WriteToBoard(ReadDatabase());
    }

    public override void Release()
    {
        if (!live)
            return;
        live = false;
        SqlitePersistentValueRegistry.Unregister(this);
        BoardMirroredValueWatcher.Unregister(this);
        RemoveLive();
    }

    static Type Kind { get { return typeof(T); } }

    /// Board bytes of T: bool 1, 16-bit integers 2, 32-bit integers and floats 4, 64-bit
    /// integers and doubles 8, any other type 4.
    public static int ByteSizeOf()
    {
        Type t = Kind;
        if (t == typeof(bool))
            return 1;
        if (t == typeof(short) || t == typeof(ushort))
            return 2;
        if (t == typeof(long) || t == typeof(ulong) || t == typeof(double))
            return 8;
        return 4;
    }

    // Types of the size table other than "any other": those have a board range but no encoding,
    // and are read from the database.
    static bool HasBoardEncoding()
    {
        Type t = Kind;
        return t == typeof(bool) || t == typeof(short) || t == typeof(ushort) || t == typeof(int) || t == typeof(uint) ||
               t == typeof(float) || t == typeof(long) || t == typeof(ulong) || t == typeof(double);
    }

    public static T DefaultValue()
    {
        return default(T);
    }

    /// The value's little-endian bytes (zeros for a type the board does not hold).
    public static byte[] Encode(T value)
    {
        byte[] bytes;
        object v = value;
        Type t = Kind;
        if (t == typeof(bool)) bytes = new[] { (byte)((bool)v ? 1 : 0) };
        else if (t == typeof(short)) bytes = BitConverter.GetBytes((short)v);
        else if (t == typeof(ushort)) bytes = BitConverter.GetBytes((ushort)v);
        else if (t == typeof(int)) bytes = BitConverter.GetBytes((int)v);
        else if (t == typeof(uint)) bytes = BitConverter.GetBytes((uint)v);
        else if (t == typeof(float)) bytes = BitConverter.GetBytes((float)v);
        else if (t == typeof(long)) bytes = BitConverter.GetBytes((long)v);
        else if (t == typeof(ulong)) bytes = BitConverter.GetBytes((ulong)v);
        else if (t == typeof(double)) bytes = BitConverter.GetBytes((double)v);
        else bytes = new byte[4];
        if (!BitConverter.IsLittleEndian && bytes.Length > 1)
            Array.Reverse(bytes);
        return bytes;
    }

    public static T Decode(byte[] stored)
    {
        int size = ByteSizeOf();
        byte[] bytes = new byte[size];
        Array.Copy(stored, bytes, Math.Min(size, stored.Length));
        if (!BitConverter.IsLittleEndian && size > 1)
            Array.Reverse(bytes);
        Type t = Kind;
        object v;
        if (t == typeof(bool)) v = bytes[0] != 0;
        else if (t == typeof(short)) v = BitConverter.ToInt16(bytes, 0);
        else if (t == typeof(ushort)) v = BitConverter.ToUInt16(bytes, 0);
        else if (t == typeof(int)) v = BitConverter.ToInt32(bytes, 0);
        else if (t == typeof(uint)) v = BitConverter.ToUInt32(bytes, 0);
        else if (t == typeof(float)) v = BitConverter.ToSingle(bytes, 0);
        else if (t == typeof(long)) v = BitConverter.ToInt64(bytes, 0);
        else if (t == typeof(ulong)) v = BitConverter.ToUInt64(bytes, 0);
        else if (t == typeof(double)) v = BitConverter.ToDouble(bytes, 0);
        else return default(T);
        return (T)v;
    }
}
