using VortaEngine;

// Keeps one child made from the language's prefab: a change destroys the previous child.
public class LanguageChildSwitch : LanguageSwitch
{
    public GameObject[] prefabs;
    GameObject child;

    protected override int TableLength { get { return prefabs != null ? prefabs.Length : 0; } }

    protected override void ApplyEntry(int index)
    {
        if (child != null)
            VortaEngine.Object.DestroyZeroDelay(child);
        child = null;
        if (prefabs[index] == null)
            return;
        child = VortaEngine.Object.Instantiate(prefabs[index]) as GameObject;
        if (child == null)
            return;
        child.transform.parent = transform;
        child.transform.localPosition = Vector3.zero;
    }
}
