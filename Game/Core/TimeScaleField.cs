using System.Globalization;
using VortaEngine;

/// A development text field showing the engine's time scale; a text that parses as another
/// float sets it. Draws and acts only with the design's dev setting.
public class TimeScaleField : MonoBehaviour
{
    string text;

    void OnGUI()
    {
        if (!GameDesignData.devSettings)
            return;
        if (text == null)
            text = Time.timeScale.ToString(CultureInfo.InvariantCulture);
        text = GUIAutoLayout.EditTextSingleLine(text);
        ApplyText(text);
    }

    /// Sets the time scale to the text's float when it parses and differs; true when it was set.
    public bool ApplyText(string value)
    {
        float scale;
        if (!GameDesignData.devSettings || value == null ||
            !float.TryParse(value, NumberStyles.Float, CultureInfo.InvariantCulture, out scale) || scale == Time.timeScale)
            return false;
        Time.timeScale = scale;
        return true;
    }
}
