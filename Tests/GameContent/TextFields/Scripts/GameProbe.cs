using VortaEngine;

// Three fields a replayed user taps and types into through the on-screen keyboard: a text field
// (A), a password field (B, masked with '*'), a field limited to 4 characters (C) and one limited
// to none (D, never tapped). Each repaint
// whose texts or change flag differ from the last one reported is written as one line.
public class GameProbe : MonoBehaviour
{
    static readonly Rect kA = new Rect(20, 20, 200, 30);
    static readonly Rect kB = new Rect(20, 80, 200, 30);
    static readonly Rect kC = new Rect(20, 140, 200, 30);
    static readonly Rect kD = new Rect(20, 200, 200, 30);

    readonly GUIStyle style = new GUIStyle();
    string a = "Nemo";
    string b = "pearl";
    string c = "abc";
    string d = "xyz";
    string reported = "";

    void OnGUI()
    {
        GUI.changed = false;
        a = GUI.EditTextSingleLineStyled(kA, a, style);
        bool changedA = GUI.changed;
        GUI.changed = false;
        b = GUI.EditPasswordStyled(kB, b, '*', style);
        bool changedB = GUI.changed;
        GUI.changed = false;
        c = GUI.EditTextSingleLineLimitedStyled(kC, c, 4, style);
        bool changedC = GUI.changed;
        d = GUI.EditTextSingleLineLimitedStyled(kD, d, 0, style);
        if (Event.current.type != EventType.Repaint)
            return;
        string line = "A '" + a + "'" + (changedA ? " done" : "") + ", B '" + b + "'" + (changedB ? " done" : "") +
                      " shown '" + GUI.MaskedText(b, '*') + "', C '" + c + "'" + (changedC ? " done" : "") + ", D '" + d + "'" +
                      (TouchScreenKeyboard.visible ? ", keyboard open" : "");
        if (line == reported)
            return;
        reported = line;
        Debug.LogMessage("GameProbe: " + line);
    }
}
