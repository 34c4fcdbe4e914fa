using System.Collections.Generic;
using VortaEngine;

// Every live persistent value is registered here; the writer's quit handler releases them all
// after its last flush. A value released before (its owner went with its scene) leaves the
// registry, so a level load that makes its scene's values anew does not grow it. The registry's
// object is made once per run and goes with the first scene; the list is class-wide, so a level
// load loses none of the values.
public class SqlitePersistentValueRegistry : MonoBehaviour
{
    static bool created;
    /// The registered values in registration order.
    static List<SqlitePersistentValueBase> values;
    /// The registered board-mirrored values in registration order, released after the others.
    static List<BoardMirroredValueBase> boardValues;

    internal static int Count { get { return values == null ? 0 : values.Count; } }

    static void EnsureCreated()
    {
        if (created)
            return;
        GameObject holder = new GameObject(PersistenceDesign.registryObjectName);
        holder.AddComponentOfType(typeof(SqlitePersistentValueRegistry));
        created = true;
    }

    public static void Register(SqlitePersistentValueBase value)
    {
        EnsureCreated();
        if (values == null)
            values = new List<SqlitePersistentValueBase>();
        values.Add(value);
    }

    public static void Register(BoardMirroredValueBase value)
    {
        EnsureCreated();
        if (boardValues == null)
            boardValues = new List<BoardMirroredValueBase>();
        boardValues.Add(value);
    }

    public static void Unregister(BoardMirroredValueBase value)
    {
        if (boardValues != null)
            boardValues.Remove(value);
    }

    /// Takes a released value out; the others keep their order.
    public static void Unregister(SqlitePersistentValueBase value)
    {
        if (values != null)
            values.Remove(value);
    }

    /// Releases every registered value in registration order; a released value is passed over.
    public static void ReleaseAll()
    {
        // Each release takes its value out of the list: release from a copy of it.
        if (values != null)
            foreach (SqlitePersistentValueBase value in values.ToArray())
                value.Release();
        if (boardValues != null)
            foreach (BoardMirroredValueBase value in boardValues.ToArray())
                value.Release();
    }
}
