using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VortaEngine;

// What the cabinet's service panels share: the event log with its view and clear button, the
// numeric fields, the skin and the serial settings. A panel draws every GUI pass with automatic
// layout; its texts are the design file's service wording.
public abstract class CabinetTestPanel : MonoBehaviour
{
    public GUISkin skin;
    /// The event log, oldest first.
    public List<string> log = new List<string>();
    /// Minimum width of every numeric field.
    public float fieldWidth = 50;
    public int portNumber = 4;
    public int baudRate = 9600;
    /// Index of the first log line shown; negative while the log is shorter than the view.
    public float scrollPosition;
    public int visibleLines = 20;

    const float kLogWidth = 500;
    const float kLogHeight = 330;

    /// Adds the line last and scrolls so that the newest lines show.
    public void AppendLog(string text)
    {
        log.Add(text);
        scrollPosition = log.Count - visibleLines;
    }

    public void ClearLog()
    {
        log.Clear();
        scrollPosition = 0;
    }

    /// The lines the view shows: from the scroll position on, at most the visible count, each
    /// followed by a line break.
    public string VisibleLogText()
    {
        StringBuilder text = new StringBuilder();
        int first = Math.Max(0, (int)scrollPosition);
        for (int i = first; i < log.Count && i < first + visibleLines; ++i)
            text.Append(log[i]).Append('\n');
        return text.ToString();
    }

    /// The top of the log scrollbar's range (its bottom is 0).
    public float ScrollRange { get { return log.Count + 1 - visibleLines; } }

    protected void ApplySkin()
    {
        if (skin != null)
            GUI.skin = skin;
    }

    // A text field of the value's decimal text; true when the edit holds another value that
    // parses, which is stored. Text that does not parse leaves the value as it is.
    protected bool NumberField<T>(ref T value, Func<string, T?> parse) where T : struct, IEquatable<T>
    {
        string text = GUIAutoLayout.EditTextSingleLine(Convert.ToString(value, CultureInfo.InvariantCulture),
                                                       GUIAutoLayout.MinWidthOption(fieldWidth));
        T? edited = parse(text);
        if (!edited.HasValue || edited.Value.Equals(value))
            return false;
        value = edited.Value;
        return true;
    }

    protected bool IntField(ref int value)
    {
        return NumberField(ref value, t => { int v; return int.TryParse(t, NumberStyles.Integer, CultureInfo.InvariantCulture, out v) ? v : (int?)null; });
    }

    protected void DrawClearButton()
    {
        if (GUIAutoLayout.ButtonText(GameDesignData.CabinetPanels.clearButton))
            ClearLog();
    }

    /// The log view, in a row of its own: the visible lines, and a scrollbar beside them once
    /// the log holds more.
    protected void DrawLogView()
    {
        GUIAutoLayout.BeginHorizontalGroup();
        GUIAutoLayout.EditTextMultiLine(VisibleLogText(), GUIAutoLayout.MinWidthOption(kLogWidth), GUIAutoLayout.MinHeightOption(kLogHeight));
        if (log.Count > visibleLines)
            scrollPosition = GUIAutoLayout.ScrollBarV(scrollPosition, 1, 0, ScrollRange, GUIAutoLayout.MinHeightOption(kLogHeight));
        GUIAutoLayout.EndHorizontalGroup();
    }

    protected void LogMissingBoard()
    {
        Debug.LogErrorMessage(string.Format(GameDesignData.CabinetPanels.noBoardLine, gameObject.name));
    }

    protected static string Line(string format, params object[] values)
    {
        return string.Format(CultureInfo.InvariantCulture, format, values);
    }
}
