using VortaEngine;

/// Makes a copy of its prefab under a given parent, at the parent's origin.
public class ChildSpawner : MonoBehaviour
{
    public Transform prefab;

    /// The copy belongs to the parent's hierarchy; none is made without a prefab or a parent.
    public void SpawnUnder(Component parent)
    {
        if (prefab == null || parent == null)
        {
            Debug.LogErrorMessage(name + ": the child spawner needs a prefab and a parent");
            return;
        }
        var child = (Transform)Instantiate(prefab);
        child.parent = parent.transform;
        child.localPosition = Vector3.zero;
        child.localRotation = Quaternion.identity;
    }
}
