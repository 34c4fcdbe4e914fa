using System.Globalization;
using VortaEngine;

// Demo: a window along the bottom of the screen that picks one of three targets and edits its
// debug test component (the two mode flags, and per axis its mode and four numbers).
public class qirnDebugWindow : MonoBehaviour
{
    const int kWindowId = 0;
    const float kWindowHeight = 150;
    const float kRowGap = 5;
    const float kCaptionWidth = 80;
    const float kButtonWidth = 80;
    const float kFlagButtonWidth = 120;
    const int kTargetCount = 3;
    const int kModeCount = 6;

    public GameObject[] targets = new GameObject[kTargetCount];
    public qirnDebugTestComponent inspected;
    public Rect windowRect;

    void Start()
    {
        windowRect = new Rect(0, Screen.height - kWindowHeight, Screen.width, kWindowHeight);
        inspected = ComponentOf(0);
    }

    void OnGUI()
    {
        windowRect = GUI.WindowText(kWindowId, windowRect, DrawWindow, GameDesignData.SpriteDemos.debugWindowTitle);
    }

    // Activates target `index`, deactivates the other two and inspects the chosen one's component.
    public void SelectTarget(int index)
    {
        for (int i = 0; i < kTargetCount; ++i)
        {
            GameObject target = TargetAt(i);
            if (target != null)
                target.SetActive(i == index);
        }
        inspected = ComponentOf(index);
    }

    // The inspected component's two flags; nothing without one.
    public void SetFlags(bool first, bool second)
    {
        if (inspected == null)
            return;
        inspected.firstFlag = first;
        inspected.secondFlag = second;
    }

    // Text a field shows for a number, and the number its edited text stores: text that is no
    // number keeps the value it had, so a half-typed field does not wipe it.
    public static string FormatParameter(float value)
    {
        return value.ToString(CultureInfo.InvariantCulture);
    }

    public static float ParseParameter(string text, float current)
    {
        float parsed;
        return float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out parsed) ? parsed : current;
    }

    GameObject TargetAt(int index)
    {
        return targets != null && index < targets.Length ? targets[index] : null;
    }

    qirnDebugTestComponent ComponentOf(int index)
    {
        GameObject target = TargetAt(index);
        return target != null ? target.GetComponentGeneric<qirnDebugTestComponent>() : null;
    }

    void DrawWindow(int id)
    {
        DrawTargetRow();
        for (int axis = 0; axis < qirnDebugTestComponent.kAxisCount; ++axis)
        {
            GUIAutoLayout.Space(kRowGap);
            DrawAxisRow(axis);
        }
    }

    void DrawTargetRow()
    {
        GUIAutoLayout.BeginHorizontalGroup();
        GUIAutoLayout.LabelText(GameDesignData.SpriteDemos.debugTargetCaption, GUIAutoLayout.MaxWidthOption(kCaptionWidth));
        string[] targetButtons = GameDesignData.SpriteDemos.debugTargetButtons;
        for (int i = 0; i < kTargetCount; ++i)
            if (GUIAutoLayout.ButtonText(Caption(targetButtons, i), GUIAutoLayout.WidthOption(kButtonWidth)))
                SelectTarget(i);
        string[] flagButtons = GameDesignData.SpriteDemos.debugFlagButtons;
        for (int i = 0; i < 3; ++i)
            if (GUIAutoLayout.ButtonText(Caption(flagButtons, i), GUIAutoLayout.WidthOption(kFlagButtonWidth)))
                SetFlags(i == 1, i == 2);
        GUIAutoLayout.EndHorizontalGroup();
    }

    void DrawAxisRow(int axis)
    {
        qirnDebugAxisSettings settings = inspected != null ? inspected.GetAxis(axis) : null;
        GUIAutoLayout.BeginHorizontalGroup();
        GUIAutoLayout.LabelText(Caption(GameDesignData.SpriteDemos.debugAxisCaptions, axis), GUIAutoLayout.MaxWidthOption(kCaptionWidth));
        string[] modeButtons = GameDesignData.SpriteDemos.debugModeButtons;
        for (int mode = 0; mode < kModeCount; ++mode)
            if (GUIAutoLayout.ButtonText(Caption(modeButtons, mode), GUIAutoLayout.WidthOption(kButtonWidth)) && settings != null)
                settings.mode = mode;
        string[] parameterCaptions = GameDesignData.SpriteDemos.debugParameterCaptions;
        for (int i = 0; i < qirnDebugAxisSettings.kParameterCount; ++i)
        {
            GUIAutoLayout.LabelText(Caption(parameterCaptions, i));
            float value = settings != null ? settings.GetParameter(i) : 0;
            string edited = GUIAutoLayout.EditTextSingleLine(FormatParameter(value));
            if (settings != null)
                settings.SetParameter(i, ParseParameter(edited, value));
        }
        GUIAutoLayout.EndHorizontalGroup();
    }

    static string Caption(string[] captions, int index)
    {
        return index < captions.Length ? captions[index] : "";
    }
}
