using System.Collections.Generic;
using VortaEngine;

// Every persistent value registers here; the writer's quit handler releases them all after its
// last flush. The registry's object is made once per run and goes with the first scene; the
// list is class-wide, so a level load loses none of the values.
public class SqlitePersistentValueRegistry : MonoBehaviour
{
    static bool created;
    /// Every value registered this run, in registration order; never emptied.
    static List<SqlitePersistentValueBase> values;

    public static void Register(SqlitePersistentValueBase value)
    {
        if (!created)
        {
            GameObject holder = new GameObject(PersistenceDesign.registryObjectName);
            holder.AddComponentOfType(typeof(SqlitePersistentValueRegistry));
            created = true;
        }
        if (values == null)
            values = new List<SqlitePersistentValueBase>();
        values.Add(value);
    }

    /// Releases every registered value in registration order; a released value is passed over.
    public static void ReleaseAll()
    {
        if (values == null)
            return;
        foreach (SqlitePersistentValueBase value in values)
            value.Release();
    }
}
