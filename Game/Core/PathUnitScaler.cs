using VortaEngine;

/// A development converter: at start, every child of every target has its local position scaled
/// from the old unit to screen units. Dev setting only.
public class PathUnitScaler : MonoBehaviour
{
    /// screen units per old unit
    const float kUnitScale = 384F;

    public GameObject[] targets;

    void Start()
    {
        if (!GameDesignData.devSettings || targets == null)
            return;
        foreach (GameObject target in targets)
        {
            if (target == null)
                continue;
            Transform parent = target.transform;
            for (int i = 0; i < parent.childCount; ++i)
            {
                Transform child = parent.GetChild(i);
                child.localPosition = child.localPosition * kUnitScale;
            }
        }
    }
}
