using VortaEngine;

// Passes a freeze on to the pausable behaviour of its own object: the start pauses it, the end
// resumes it.
public class FreezeRelay : MonoBehaviour
{
    /// The first behaviour of the object that can pause; fetched at start, may be none.
    public MonoBehaviour driven;
    FishGameManager.NoArgumentHandler began;
    FishGameManager.NoArgumentHandler ended;

    void Start()
    {
        foreach (Component component in GetComponents(typeof(MonoBehaviour)))
            if (component is IPausableMotion)
            {
                driven = (MonoBehaviour)component;
                break;
            }
        if (driven == null)
            return;
        var motion = (IPausableMotion)driven;
        began = () => { if (driven != null) motion.Pause(); };
        ended = () => { if (driven != null) motion.Resume(); };
        FishGameManager.FreezeBegan += began;
        FishGameManager.FreezeEnded += ended;
    }

    // The events are class-wide and outlive the scene.
    void OnDestroy()
    {
        if (began == null)
            return;
        FishGameManager.FreezeBegan -= began;
        FishGameManager.FreezeEnded -= ended;
        began = ended = null;
    }
}
