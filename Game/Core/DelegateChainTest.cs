using System;
using VortaEngine;

/// A development check of delegate chains: the callback becomes two functions answering 3 and 4,
/// and the button logs what the chain answers (the last function's value). Dev setting only.
public class DelegateChainTest : MonoBehaviour
{
    public Func<int> callback;

    void Start()
    {
        if (!GameDesignData.devSettings)
            return;
        callback = Three;
        callback += Four;
    }

    static int Three() { return 3; }
    static int Four() { return 4; }

    void OnGUI()
    {
        if (GameDesignData.devSettings && GUIAutoLayout.ButtonText("Invoke chain"))
            InvokeChain();
    }

    /// The chain's answer, logged; 0 without the dev setting or a chain.
    public int InvokeChain()
    {
        if (!GameDesignData.devSettings || callback == null)
            return 0;
        int result = callback();
        Debug.LogMessage("Delegate chain: " + result);
        return result;
    }
}
