using VortaEngine;

// Hands a fish that started far outside to the normal culling: once its swimmer is inside the
// fish area, its live rectangle takes the standard margin and the watcher goes.
public class AreaEntryWatcher : MonoBehaviour
{
    public Swimmer swimmer;

    void Start()
    {
        swimmer = (Swimmer)GetComponent(typeof(Swimmer));
    }

    void Update()
    {
        if (swimmer == null)
            return;
        if (!swimmer.IsInWorld())
            return;
        swimmer.ComputeLiveRect(GameConstants.OnePointOne);
        Object.DestroyZeroDelay(this);
    }
}
