using Ovx;
using VortaEngine;

/// Showcase: plays a new copy of its effect prefab at the origin on each click.
public class EffectSpawnDemo : MonoBehaviour
{
    /// A prefab whose root carries the effect; each click makes a copy, which plays on.
    public GameObject effectPrefab;

    void Update()
    {
        if (!Input.GetMouseButtonDown(0))
            return;
        GameObject copy = (GameObject)Object.InstantiateAt(effectPrefab, Vector3.zero, Quaternion.identity);
        ((EffectComponent)copy.GetComponent(typeof(EffectComponent))).Activate();
    }

    void OnGUI()
    {
        GUI.LabelText(new Rect(150, 0, 350, 25), GameDesignData.EffectShowcase.spawnCaption);
    }
}
