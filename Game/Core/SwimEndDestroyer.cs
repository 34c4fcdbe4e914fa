using VortaEngine;

// Destroys its object once its swimmer reports it outside its live rectangle: an object that
// swims without being a fish (a school's or a train's leader) leaves this way.
public class SwimEndDestroyer : MonoBehaviour
{
    Swimmer swimmer;
    Swimmer.OutOfRangeHandler onOut;

    void Start()
    {
        swimmer = (Swimmer)GetComponent(typeof(Swimmer));
        if (swimmer == null)
        {
            Debug.LogWarningMessage(name + ": a swim-end destroyer without a swimmer never destroys its object.");
            return;
        }
        onOut = () => Object.DestroyZeroDelay(gameObject);
        swimmer.OutOfRange += onOut;
    }

    void OnDestroy()
    {
        if (swimmer != null && onOut != null)
            swimmer.OutOfRange -= onOut;
        onOut = null;
    }
}
