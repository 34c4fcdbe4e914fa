using System.Collections;
using VortaEngine;

// Ends a freeze after its time and removes its own object; the hit resolution adds one to a new
// object when it starts a freeze.
public class FreezeTimer : MonoBehaviour
{
    void Start()
    {
        StartCoroutineFromEnumerator(RemoveLater());
    }

    IEnumerator RemoveLater()
    {
        yield return new WaitForSeconds(GameDesignData.Generation.freezeSeconds);
        EndFreeze();
        Object.DestroyZeroDelay(gameObject);
    }

    public static void EndFreeze()
    {
        FishGameManager.Frozen = false;
        if (FishGameManager.FreezeEnded != null)
            FishGameManager.FreezeEnded();
    }
}
