using VortaEngine;

/// Starts the store channel's SDK and the analytics session when the scene starts.
public class SdkBootstrap : MonoBehaviour
{
    void Start()
    {
        SDKHelp.InitSDK();
        SDKHelp.StartAnalytics();
    }
}
