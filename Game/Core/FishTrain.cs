using VortaEngine;

// A line of fish following a leader. Declared here with what the fish generator uses; the
// train's own run comes with its other files, and until then a started train only says so and
// goes.
public partial class FishTrain : MonoBehaviour
{
    public Fish fishPrefab;

    public void Begin()
    {
        Debug.LogWarningMessage(name + ": trains do not run yet; the train is removed.");
        Object.DestroyZeroDelay(gameObject);
    }
}
