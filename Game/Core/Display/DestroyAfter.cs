using System.Collections;
using VortaEngine;

/// Destroys its game object a while after it starts.
public class DestroyAfter : MonoBehaviour
{
    /// Seconds from start to the destruction; read when the object starts.
    public float delay = 1;

    IEnumerator Start()
    {
        return Run();
    }

    IEnumerator Run()
    {
        yield return new WaitForSeconds(delay);
        DestroyZeroDelay(gameObject);
    }
}
