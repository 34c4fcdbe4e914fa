using VortaEngine;

// A school of fish around an invisible leader. Declared here with what the fish generator
// uses; the school's own spawning comes with its other files, and until then a placed school
// only says so and goes.
public partial class FishSchool : MonoBehaviour
{
    public Fish fishPrefab;
    /// How far the school's fish spread around the leader, world units; also the spawn margin.
    public float radius = 384;

    public void Spawn()
    {
        Debug.LogWarningMessage(name + ": schools do not spawn fish yet; the school is removed.");
        Object.DestroyZeroDelay(gameObject);
    }
}
