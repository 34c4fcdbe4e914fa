using System.Collections;
using VortaEngine;

/// A development check of coroutines that start their successor: once started, one line is
/// logged every frame. Dev setting only.
public class CoroutineChainTest : MonoBehaviour
{
    void OnGUI()
    {
        if (GameDesignData.devSettings && GUIAutoLayout.ButtonText("Start chain"))
            StartChain();
    }

    /// Starts the chain; false without the dev setting.
    public bool StartChain()
    {
        if (!GameDesignData.devSettings)
            return false;
        StartCoroutineFromEnumerator(Chain());
        return true;
    }

    IEnumerator Chain()
    {
        yield return null;
        Debug.LogMessage("Coroutine chain link");
        StartCoroutineFromEnumerator(Chain());
    }
}
