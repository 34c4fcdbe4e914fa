using VortaEngine;

/// A development converter: at start, every target's swimmer has its radius and speed scaled from
/// the old unit to screen units. Dev setting only.
public class SwimmerUnitScaler : MonoBehaviour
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
            Swimmer swimmer = target != null ? (Swimmer)target.GetComponent(typeof(Swimmer)) : null;
            if (swimmer == null)
                continue;
            swimmer.radius *= kUnitScale;
            swimmer.speed *= kUnitScale;
        }
    }
}
