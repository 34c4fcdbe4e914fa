using System.Globalization;
using VortaEngine;

/// Receives the native store-channel glue's messages on the object "SDKCallBackGameObject".
public class SdkCallbackReceiver : MonoBehaviour
{
    /// The glue sends it on logout: the application quits.
    public void GameQuit(string ignored)
    {
        Application.Quit();
    }

    /// Sets the time scale to the number the text holds, read in the invariant culture; a text
    /// that is no number, or no scale the engine takes, is logged and changes nothing.
    public void SetTimeScale(string value)
    {
        float scale;
        if (value == null || !float.TryParse(value, NumberStyles.Float, CultureInfo.InvariantCulture, out scale) ||
            float.IsNaN(scale) || float.IsInfinity(scale) || scale < 0)
        {
            Debug.LogWarningMessage("SetTimeScale: \"" + value + "\" is no time scale; it stays " +
                                    Time.timeScale.ToString(CultureInfo.InvariantCulture));
            return;
        }
        Time.timeScale = scale;
    }
}
