extern alias GameScripts;

using VortaEngine;
using Design = GameScripts::GameDesignData;

/// Activates its target and all the target's children once delay seconds have passed, and again
/// every frame after.
public class DelayedActivator : MonoBehaviour
{
    public GameObject target;
    /// s
    public float delay = 2.0f;
    public float timer;

    bool warned;

    void Update()
    {
        timer += Time.deltaTime;
        if (timer <= delay)
            return;
        if (target == null)
        {
            SmallScriptWarnings.Missing(this, Design.SmallScripts.missingTarget, ref warned);
            return;
        }
        target.SetActiveRecursively(true);
    }

    public void Main()
    {
    }
}
