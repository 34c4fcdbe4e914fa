using VortaEngine;

/// A development button asking the cabinet host to restart the machine (off on this platform,
/// where the host logs that it is off). Dev setting only.
public class RestartButton : MonoBehaviour
{
    void OnGUI()
    {
        if (GameDesignData.devSettings && GUIAutoLayout.ButtonText("Restart"))
            Restart();
    }

    /// Whether the host restarts; false without the dev setting.
    public bool Restart()
    {
        return GameDesignData.devSettings && win32Api.RestartWindows();
    }
}
