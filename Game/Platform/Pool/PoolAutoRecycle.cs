using System.Collections;
using VortaEngine;

// Placed on a prefab: returns its object to the prefab's pool after the delay, then leaves the
// object inactive at (1000, 1000, 0) and removes itself, so it works once per component.
public class PoolAutoRecycle : MonoBehaviour
{
    public GameObject prefab;
    /// Seconds of game time.
    public float delay = 1.0F;

    IEnumerator Start()
    {
        if (prefab == null)
        {
            Debug.LogErrorMessage(PoolDesign.autoRecycleMissingPrefabText);
            yield break;
        }
        yield return new WaitForSeconds(delay);
        Pool_GameObj.Recycle(prefab, gameObject);
        gameObject.SetActive(false);
        transform.position = new Vector3(1000, 1000, 0);
        Object.DestroyZeroDelay(this);
    }
}
