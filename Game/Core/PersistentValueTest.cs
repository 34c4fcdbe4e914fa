using System.Collections;
using System.Globalization;
using VortaEngine;

/// A development test of the scrambled persistent values: it shows the value stored under a
/// fixed key as it was at start and as it is, and counts it up from a start value at an
/// interval. It writes the game's database, so it acts only with the design's dev setting.
public class PersistentValueTest : MonoBehaviour
{
    const float kDefaultInterval = 0.1F;

    /// Made by Start under the design's key; released by OnDestroy.
    public ScrambledPersistentValue<int, int> value;
    /// seconds between two counts
    public float interval = kDefaultInterval;
    /// The value read at start.
    public int shown;
    /// Where a count starts.
    public int startValue;
    string intervalText;
    string startText;

    void Start()
    {
        if (!GameDesignData.devSettings)
            return;
        value = new ScrambledPersistentValue<int, int>(GameDesignData.DevTools.persistentValueTestKey);
        shown = value.Value;
    }

    void OnDestroy()
    {
        if (value != null)
            value.Release();
        value = null;
    }

    void OnGUI()
    {
        if (!GameDesignData.devSettings || value == null)
            return;
        GUIAutoLayout.LabelText("Stored at start: " + shown);
        if (intervalText == null)
            intervalText = interval.ToString(CultureInfo.InvariantCulture);
        intervalText = GUIAutoLayout.EditTextSingleLine(intervalText);
        SetInterval(intervalText);
        GUIAutoLayout.EditTextMultiLine(value.Value.ToString(CultureInfo.InvariantCulture));
        if (GUIAutoLayout.ButtonText("Count up"))
            StartCounting();
        if (startText == null)
            startText = startValue.ToString(CultureInfo.InvariantCulture);
        startText = GUIAutoLayout.EditTextSingleLine(startText);
        int start;
        if (int.TryParse(startText, NumberStyles.Integer, CultureInfo.InvariantCulture, out start))
            startValue = start;
    }

    /// The interval from the field's text; a text that is no number restores the default.
    public void SetInterval(string text)
    {
        float parsed;
        interval = text != null && float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out parsed)
                       ? parsed : kDefaultInterval;
    }

    /// Starts the count; false when the test does not act.
    public bool StartCounting()
    {
        if (!GameDesignData.devSettings || value == null)
            return false;
        StartCoroutineByName("CountUp");
        return true;
    }

    public IEnumerator CountUp()
    {
        if (!GameDesignData.devSettings || value == null)
            yield break;
        value.SetDeferred(startValue);
        while (value != null)
        {
            value.SetDeferred(value.Value + 1);
            yield return new WaitForSeconds(interval);
        }
    }
}
