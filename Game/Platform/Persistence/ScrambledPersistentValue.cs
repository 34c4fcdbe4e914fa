using System;
using System.Collections.Generic;
using System.Globalization;
using VortaEngine;

// The persistent value the game uses: read from the database once, at construction, and kept in
// memory. Values stored as 32-bit integers (and enumerations over them) are held exclusive-or'd
// with the scramble mask, in memory and in the database; this hides them from a casual look and
// is no protection. A deferred change queues one write with the writer, which commits it at the
// end of the frame; an immediate change writes at once.
public sealed class ScrambledPersistentValue<T, S>
{
    /// The value's database store, made by the constructor with the same key.
    readonly SqlitePersistentValue<S> store;
    readonly string key;
    bool loaded;
    /// The current value in its stored form (scrambled when S is the 32-bit integer).
    T cached;
    bool writePending;
    // Released by its owner: see FlushToStore.
    bool released;

    static readonly bool kScrambled = typeof(S) == typeof(int);
    static readonly bool kEnumeration = typeof(T).IsEnum;
    static readonly EqualityComparer<T> kEqual = EqualityComparer<T>.Default;

    public ScrambledPersistentValue(string key)
    {
        store = new SqlitePersistentValue<S>(key);
        this.key = key;
        cached = Scramble(Value);
    }

    /// The current value, unscrambled; the database is read only by the first call.
    public T Value
    {
        get
        {
            if (!loaded)
            {
                cached = FromStored(ReadStore());
                loaded = true;
            }
            return Scramble(cached);
        }
    }

    S ReadStore()
    {
        try
        {
            S stored;
            string fault;
            if (store.TryRead(out stored, out fault) && fault == null)
                return stored;
            if (fault != null)
                Debug.LogWarningMessage("The game's database table \"" + key + "\" holds " + fault + ", which is no " + typeof(T).Name +
                                        " value; it reads as " + default(T) + ".");
        }
        catch (Exception e)
        {
            Debug.LogErrorMessage("The persistent value \"" + key + "\" could not be read: " + e.Message);
        }
        // Nothing could be read: the value starts at its default, in its stored form (a plain 0
        // would unscramble to the mask).
        return ToStored(Scramble(default(T)));
    }

    internal bool WritePending { get { return writePending; } }

    public void SetDeferred(T value)
    {
        T stored = Scramble(value);
        if (kEqual.Equals(stored, cached))
            return;
        cached = stored;
        QueueWrite();
    }

    void QueueWrite()
    {
        if (writePending)
            return;
        writePending = true;
        PersistentDataCoroWriter.Enqueue(FlushToStore);
    }

    /// Changes the value and writes it at once; when the write fails the value stays changed in
    /// memory and its write is queued for the writer to retry.
    public void SetNow(T value)
    {
        T stored = Scramble(value);
        if (kEqual.Equals(stored, cached))
            return;
        cached = stored;
        try
        {
            store.Write(ToStored(cached));
        }
        catch (Exception e)
        {
            Debug.LogErrorMessage("The persistent value \"" + key + "\" could not be written; it is kept and written later: " +
                                  e.Message);
            QueueWrite();
        }
    }

    /// The queued write: stores the cached value; a failure leaves the write pending. Once the
    /// value is released with nothing pending, a write still queued for it is not made: its
    /// release wrote it, and a write would attach the released store again.
    public void FlushToStore()
    {
        if (released && !writePending)
            return;
        store.Write(ToStored(cached));
        writePending = false;
    }

    /// For an owner that goes with its scene: writes a pending change at once and releases the
    /// value's database store. When that write fails the value stays as it is, its write queued.
    public void Release()
    {
        if (writePending)
        {
            try
            {
                FlushToStore();
            }
            catch (Exception e)
            {
                Debug.LogErrorMessage("The persistent value \"" + key + "\" could not be written as its owner went; it is kept and written later: " +
                                      e.Message);
                return;
            }
        }
        store.Release();
        released = true;
    }

    /// Releases each value of an owner's array (null entries and a null array are passed over).
    public static void Release(ScrambledPersistentValue<T, S>[] values)
    {
        if (values == null)
            return;
        foreach (ScrambledPersistentValue<T, S> value in values)
            if (value != null)
                value.Release();
    }

    public T Scramble(T value)
    {
        if (!kScrambled)
            return value;
        return FromBits(ToBits(value) ^ PersistenceDesign.scrambleMask);
    }

    static int ToBits(T value)
    {
        if (kEnumeration)
            return Convert.ToInt32(value, CultureInfo.InvariantCulture);
        return (int)(object)value;
    }

    static T FromBits(int bits)
    {
        if (kEnumeration)
            return (T)Enum.ToObject(typeof(T), bits);
        return (T)(object)bits;
    }

    static T FromStored(S stored)
    {
        if (typeof(T) == typeof(S))
            return (T)(object)stored;
        if (kEnumeration)
            return (T)Enum.ToObject(typeof(T), stored);
        return (T)Convert.ChangeType(stored, typeof(T), CultureInfo.InvariantCulture);
    }

    static S ToStored(T value)
    {
        if (typeof(T) == typeof(S))
            return (S)(object)value;
        if (kEnumeration)
            return (S)Convert.ChangeType(Convert.ToInt64(value, CultureInfo.InvariantCulture), typeof(S), CultureInfo.InvariantCulture);
        return (S)Convert.ChangeType(value, typeof(S), CultureInfo.InvariantCulture);
    }
}
