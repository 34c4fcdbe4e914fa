using System;
using System.Data;
using System.Globalization;
using Mono.Data.Sqlite;
using VortaEngine;

// One value of type T kept under a text key in the game's database: a table named by the key
// holding one record. Every value goes into a statement as a bound parameter; the key, checked
// to hold letters, digits and underscores only, goes in as a quoted identifier. A key outside
// that set is refused at construction: the value is not counted and holds nothing.
public sealed class SqlitePersistentValue<T> : SqlitePersistentValueBase
{
    readonly string key;
    /// Stores a new value; its one positional parameter takes the value.
    string updateStatement;
    readonly DbType parameterType;
    // The update statement, kept prepared for the connection of its generation: a flush writes
    // many values, each with its own statement, and preparing each one again cost most of the
    // writer's time beyond the database's own.
    SqliteCommand updateCommand;
    int updateCommandGeneration;

    readonly bool refused;
    bool live;
    bool registered;

    public SqlitePersistentValue(string key)
    {
        this.key = key;
        parameterType = ParameterTypeOf();
        if (!IsValidKey(key))
        {
            refused = true;
            Debug.LogErrorMessage("The persistent value key \"" + key +
                                  "\" is refused: a key holds letters, digits and underscores only.");
            return;
        }
        Attach();
    }

    // The construction's work after the checks: open the shared database when none is open,
    // make the key's record exist, count the value as live and register it. A failure leaves
    // the value unattached; the next read or write tries again.
    void Attach()
    {
        try
        {
            EnsureOpen();
            CreateRecord();
        }
        catch (Exception e)
        {
            Debug.LogErrorMessage("The persistent value \"" + key + "\" cannot reach the game's database: " + e.Message);
            return;
        }
        updateStatement = "UPDATE " + QuotedKey(key) + " SET value = ?";
        live = true;
        AddLive(this);
        if (!registered)
        {
            registered = true;
            SqlitePersistentValueRegistry.Register(this);
        }
    }

    internal override void CreateRecord()
    {
        string table = QuotedKey(key);
        Command.CommandText = string.Format(CultureInfo.InvariantCulture, "CREATE TABLE IF NOT EXISTS {0} (value {1} DEFAULT {2})",
                                            table, ColumnTypeName(), DefaultValueText());
        Command.ExecuteNonQuery();
        Command.CommandText = "SELECT COUNT(*) FROM " + table + ";";
        object counted = Command.ExecuteScalar();
        long count = counted == null || counted is DBNull ? 0 : Convert.ToInt64(counted, CultureInfo.InvariantCulture);
        if (count > 0)
            return;
        if (typeof(T) == typeof(int))
        {
            // The scrambled form of zero, so that the scrambled reader reads 0 from a new record.
            Command.CommandText = "INSERT INTO " + table + " (value) VALUES (?)";
            SetParameter(DbType.Int32, PersistenceDesign.scrambleMask);
        }
        else
        {
            Command.CommandText = "INSERT INTO " + table + " DEFAULT VALUES";
        }
        Command.ExecuteNonQuery();
    }

    static void SetParameter(DbType type, object value)
    {
        IDbDataParameter parameter = Command.Parameters[0];
        parameter.DbType = type;
        parameter.Value = value;
    }

    // A released value reopens the database as a construction does, so that a late write
    // (one in a destruction notification after the quit) is not lost.
    bool EnsureLive()
    {
        if (!live && !refused)
            Attach();
        return live;
    }

    /// Reads the stored value from the database on every call.
    public T Read()
    {
        if (!EnsureLive())
            return default(T);
        Command.CommandText = "SELECT value FROM " + QuotedKey(key) + ";";
        return FromObject(Command.ExecuteScalar());
    }

    /// Reads the stored value; false, with nothing read, when the database cannot be reached.
    /// A stored scalar that T cannot hold (NULL, a value of another kind, one out of T's range)
    /// or a table left without its record reads as T's default, and `fault` says what the table
    /// held; otherwise `fault` is null.
    public bool TryRead(out T value, out string fault)
    {
        value = default(T);
        fault = null;
        if (!EnsureLive())
            return false;
        // The unary plus drops the column's declared type, so that the scalar comes back in the
        // kind it is stored as rather than converted to the column's (text would read as 0).
        Command.CommandText = "SELECT typeof(value), +value FROM " + QuotedKey(key) + ";";
        string kind = null;
        object scalar = null;
        using (IDataReader reader = Command.ExecuteReader())
        {
            if (reader.Read())
            {
                kind = reader.GetString(0);
                scalar = reader.IsDBNull(1) ? null : reader.GetValue(1);
            }
        }
        if (kind == null)
        {
            fault = "no record";
            return true;
        }
        if (!FitsType(kind, scalar))
        {
            fault = kind == "null" ? "NULL" : kind == "blob" ? "a blob" : kind + " " + Convert.ToString(scalar, CultureInfo.InvariantCulture);
            return true;
        }
        value = FromObject(scalar);
        return true;
    }

    // Whether a scalar of the storage kind ("integer", "real", "text", "blob", "null") holds a
    // value of T: integers of T's range for the integer types, numbers for the floating ones,
    // anything but NULL and a blob for text.
    static bool FitsType(string kind, object scalar)
    {
        Type t = Kind;
        if (kind == "null" || kind == "blob")
            return false;
        if (t == typeof(string))
            return true;
        if (t == typeof(float) || t == typeof(double))
        {
            if (kind != "integer" && kind != "real")
                return false;
            double number = Convert.ToDouble(scalar, CultureInfo.InvariantCulture);
            return t == typeof(double) || double.IsInfinity(number) || Math.Abs(number) <= float.MaxValue;
        }
        if (kind != "integer")
            return false;
        long whole = Convert.ToInt64(scalar, CultureInfo.InvariantCulture);
        long low, high;
        IntegerRange(t, out low, out high);
        return whole >= low && whole <= high;
    }

    // The stored integers each integer type takes. A 64-bit unsigned value is bound as a signed
    // one, so that the stored integers of it are the non-negative ones; a type outside the table
    // takes any (it reads as its default whatever is stored).
    static void IntegerRange(Type t, out long low, out long high)
    {
        low = long.MinValue;
        high = long.MaxValue;
        if (t == typeof(int))
        {
            low = int.MinValue;
            high = int.MaxValue;
        }
        else if (t == typeof(short))
        {
            low = short.MinValue;
            high = short.MaxValue;
        }
        else if (t == typeof(bool) || t == typeof(ushort) || t == typeof(char) || t == typeof(uint) || t == typeof(ulong))
        {
            low = 0;
            high = t == typeof(bool) ? 1 : t == typeof(uint) ? uint.MaxValue : t == typeof(ulong) ? long.MaxValue : ushort.MaxValue;
        }
    }

    /// Stores the value at once; throws when the database cannot take it. A refused key
    /// stores nothing.
    public void Write(T value)
    {
        if (refused)
            return;
        if (!EnsureLive())
            throw new InvalidOperationException("the game's database cannot be reached for \"" + key + "\"");
        SqliteCommand update = UpdateCommand();
        update.Parameters[0].Value = Kind == typeof(char) ? (object)(int)(char)(object)value : value;
        update.ExecuteNonQuery();
    }

    SqliteCommand UpdateCommand()
    {
        if (updateCommand == null || updateCommandGeneration != ConnectionGeneration)
        {
            DropPreparedStatements();
            updateCommand = NewPreparedCommand(updateStatement, parameterType);
            updateCommandGeneration = ConnectionGeneration;
        }
        return updateCommand;
    }

    internal override void DropPreparedStatements()
    {
        if (updateCommand == null)
            return;
        updateCommand.Dispose();
        updateCommand = null;
    }

    public override void Release()
    {
        if (!live)
            return;
        live = false;
        DropPreparedStatements();
        RemoveLive(this);
        // A later read or write attaches the value again, and registers it again then.
        if (registered)
        {
            registered = false;
            SqlitePersistentValueRegistry.Unregister(this);
        }
    }

    internal override object ReadStoredObject()
    {
        Command.CommandText = "SELECT value FROM " + QuotedKey(key) + ";";
        return Command.ExecuteScalar();
    }

    internal override void WriteStoredObject(object stored)
    {
        Command.CommandText = updateStatement;
        SetParameter(parameterType, stored is DBNull ? null : stored);
        Command.ExecuteNonQuery();
    }

    internal bool IsLive { get { return live; } }

    static Type Kind { get { return typeof(T); } }

    public static string ColumnTypeName()
    {
        Type t = Kind;
        if (t == typeof(uint) || t == typeof(long) || t == typeof(ulong))
            return "BIGINT";
        if (t == typeof(float) || t == typeof(double))
            return "REAL";
        if (t == typeof(string))
            return "TEXT";
        return "INTEGER";
    }

    public static string DefaultValueText()
    {
        Type t = Kind;
        if (t == typeof(float) || t == typeof(double))
            return "0.0";
        if (t == typeof(string))
            return "''";
        return "0";
    }

    public static DbType ParameterTypeOf()
    {
        Type t = Kind;
        if (t == typeof(bool))
            return DbType.Boolean;
        if (t == typeof(short))
            return DbType.Int16;
        if (t == typeof(ushort))
            return DbType.UInt16;
        if (t == typeof(uint) || t == typeof(long))
            return DbType.Int64;
        if (t == typeof(ulong))
            return DbType.UInt64;
        if (t == typeof(float))
            return DbType.Single;
        if (t == typeof(double))
            return DbType.Double;
        if (t == typeof(string))
            return DbType.String;
        return DbType.Int32;
    }

    /// Converts a scalar the database returned to T; a missing scalar gives zero, false or
    /// the empty text, a type outside the table its default.
    public static T FromObject(object scalar)
    {
        Type t = Kind;
        bool missing = scalar == null || scalar is DBNull;
        if (t == typeof(string))
            return (T)(object)(missing ? "" : Convert.ToString(scalar, CultureInfo.InvariantCulture));
        if (missing)
            return default(T);
        if (t == typeof(char))
            return (T)(object)(char)Convert.ToInt32(scalar, CultureInfo.InvariantCulture);
        if (t == typeof(uint))
            return (T)(object)(uint)Convert.ToInt64(scalar, CultureInfo.InvariantCulture);
        if (t == typeof(int) || t == typeof(bool) || t == typeof(short) || t == typeof(ushort) || t == typeof(long) ||
            t == typeof(ulong) || t == typeof(float) || t == typeof(double))
            return (T)Convert.ChangeType(scalar, t, CultureInfo.InvariantCulture);
        return default(T);
    }
}
