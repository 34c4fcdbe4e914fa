using System.Collections;
using System.Globalization;
using VortaEngine;

/// A development test of starting and stopping a coroutine by name: a toggle, two int fields,
/// and a button that starts the coroutine when it is not running and stops it when it is. Dev
/// setting only.
public class CoroutineToggleTest : MonoBehaviour
{
    const string kRoutine = "Routine";

    public int first = 1;
    public int second = 10;
    public bool flag;
    /// True between the button's start and its stop.
    public bool running;

    void OnGUI()
    {
        if (!GameDesignData.devSettings)
            return;
        GUIAutoLayout.BeginHorizontalGroup();
        flag = GUIAutoLayout.ToggleText(flag, "Flag");
        first = IntField(first);
        second = IntField(second);
        GUIAutoLayout.EndHorizontalGroup();
        if (GUIAutoLayout.ButtonText(running ? "Stop coroutine" : "Start coroutine"))
            Toggle();
    }

    static int IntField(int current)
    {
        string text = GUIAutoLayout.EditTextSingleLine(current.ToString(CultureInfo.InvariantCulture), GUIAutoLayout.MinWidthOption(40));
        int parsed;
        return int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out parsed) ? parsed : current;
    }

    /// Starts the coroutine by name, or stops it when it runs; false when the test does not act.
    public bool Toggle()
    {
        if (!GameDesignData.devSettings)
            return false;
        if (running)
            StopCoroutine(kRoutine);
        else
            StartCoroutineByName(kRoutine);
        running = !running;
        return true;
    }

    public IEnumerator Routine()
    {
        yield break;
    }
}
