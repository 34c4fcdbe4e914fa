using VortaEngine;

/// A development button that logs its transform's Euler angles. Dev setting only.
public class RotationLogButton : MonoBehaviour
{
    void OnGUI()
    {
        if (GameDesignData.devSettings && GUIAutoLayout.ButtonText("Log rotation"))
            LogRotation();
    }

    /// False without the dev setting.
    public bool LogRotation()
    {
        if (!GameDesignData.devSettings)
            return false;
        Debug.LogMessage("Euler angles: " + transform.eulerAngles);
        return true;
    }
}
