using System.Collections;
using VortaEngine;

/// A development test of delayed destruction: its start logs the referenced record's integer;
/// `DestroyLater` waits a second and destroys the object given. Dev setting only.
public class DelayedDestroyTest : MonoBehaviour
{
    const float kDelay = 1.0F;

    /// The record whose integer the start logs.
    public IntHolder referenced;

    void Start()
    {
        if (!GameDesignData.devSettings || referenced == null)
            return;
        Debug.LogMessage("Delayed destroy test, value: " + referenced.value);
    }

    public IEnumerator DestroyLater(Object target)
    {
        if (!GameDesignData.devSettings)
            yield break;
        yield return new WaitForSeconds(kDelay);
        if (target != null)
            Object.DestroyZeroDelay(target);
    }
}
