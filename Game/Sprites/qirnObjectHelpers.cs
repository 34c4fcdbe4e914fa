using VortaEngine;

// The engine operations through which the tile-map code makes, destroys, switches and parents the
// objects and meshes it generates.
public static class qirnObjectHelpers
{
    // A group label and switch that callers may set around a batch of changes; nothing reads them.
    public static string groupLabel = "";
    public static bool groupOpen;

    public static bool GroupOpen
    {
        get { return groupOpen; }
        set { groupOpen = value; }
    }

    public static void OpenGroup(string label)
    {
        groupOpen = true;
        groupLabel = label;
    }

    // The switch stays as it is.
    public static void CloseGroup()
    {
        groupLabel = "";
    }

    public static void DestroyNow(Object target)
    {
        if (target != null)
            Object.DestroyImmediateNoFlag(target);
    }

    /// The caller owns the new object.
    public static GameObject NewGameObject(string name)
    {
        return new GameObject(name);
    }

    /// The caller owns the new mesh and destroys it.
    public static Mesh NewMesh()
    {
        return new Mesh();
    }

    public static void SetActiveIfChanged(GameObject target, bool active)
    {
        if (target.activeSelf != active)
            target.SetActive(active);
    }

    public static void SetParent(Transform child, Transform parent)
    {
        child.parent = parent;
    }

    // The component of type T on the given object, or null.
    public static T GetComponentOf<T>(GameObject target) where T : Component
    {
        return target.GetComponent(typeof(T)) as T;
    }
}
