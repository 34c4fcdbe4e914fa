using System.Collections.Generic;
using VortaEngine;

/// A development check of instantiation and destruction: one button makes a prefab instance and
/// keeps it, the other destroys the last one kept. Dev setting only.
public class InstanceStackTest : MonoBehaviour
{
    public GameObject prefab;
    /// The instances made and not yet destroyed; each is destroyed by `Pop`.
    public readonly List<GameObject> instances = new List<GameObject>();

    void OnGUI()
    {
        if (!GameDesignData.devSettings)
            return;
        if (GUIAutoLayout.ButtonText("Instantiate"))
            Push();
        if (GUIAutoLayout.ButtonText("Destroy"))
            Pop();
    }

    /// False without the dev setting or a prefab.
    public bool Push()
    {
        if (!GameDesignData.devSettings || prefab == null)
            return false;
        instances.Add((GameObject)Object.Instantiate(prefab));
        return true;
    }

    /// False without the dev setting or an instance.
    public bool Pop()
    {
        if (!GameDesignData.devSettings || instances.Count == 0)
            return false;
        GameObject last = instances[instances.Count - 1];
        instances.RemoveAt(instances.Count - 1);
        if (last != null)
            Object.DestroyZeroDelay(last);
        return true;
    }
}
