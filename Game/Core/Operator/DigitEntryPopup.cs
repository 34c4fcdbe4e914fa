using System.Collections;
using VortaEngine;

// A code entered digit by digit with the cursor keys: 9 and 10 change the digit at the cursor
// (held, they repeat after half a second, every 0.4 s), 11 and 12 move the cursor over the digits
// entered so far, 13 hands the whole code on once every position is entered. The page that shows
// the popup hides it; hiding it raises the closed event.
public class DigitEntryPopup : MonoBehaviour
{
    /// Raised by the confirm key with every digit once all are entered.
    public event System.Action<int[]> completed;
    /// Raised whenever the popup is disabled.
    public event System.Action closed;
    public qirnLabelMesh titleLabel;
    public qirnLabelMesh firstDigitLabel;
    /// The digit at the cursor.
    public qirnLabelMesh middleDigitLabel;
    public qirnLabelMesh lastDigitLabel;
    /// The cursor's marker line.
    public qirnLabelMesh markerLabel;
    public int[] digits;
    public int digitCount = 8;
    public int entered;
    public bool editing;
    public int cursor;
    public bool ready = true;

    const string kRepeatName = "DigitRepeat";
    const string kBlinkName = "BlinkLabel";
    const float kFirstDelay = 0.5F;
    const float kRepeatDelay = 0.4F;
    // Pads the labels to a digit's column: the figure space is exactly as wide as a digit in the
    // menu's proportional font, where a plain space is half as wide and would shift the digit at
    // the cursor (and the marker) onto its neighbours. The menu's text font carries the glyph.
    const char kColumnSpace = '\u2007';
    FishGameManager.SeatKeyHandler keyHandler;

    public int DigitCount
    {
        get { return digitCount; }
        set
        {
            if (value == digitCount)
                return;
            digitCount = value;
            Reset();
        }
    }

    public void Reset()
    {
        digits = new int[digitCount > 0 ? digitCount : 0];
        entered = 0;
        editing = false;
        cursor = 0;
        ready = true;
        if (gameObject.activeInHierarchy)
            Refresh();
    }

    void OnEnable()
    {
        digits = new int[digitCount > 0 ? digitCount : 0];
        entered = 0;
        editing = false;
        cursor = 0;
        ready = true;
        keyHandler = OnSeatKey;
        OperatorMenuRoot.JoinSeatKeys(keyHandler, true);
        Refresh();
    }

    void OnDisable()
    {
        OperatorMenuRoot.JoinSeatKeys(keyHandler, false);
        if (closed != null)
            closed();
    }

    public void OnSeatKey(int seat, int key, bool down)
    {
        if (!down)
        {
            if ((key == 9 || key == 10) && editing)
            {
                StopCoroutine(kRepeatName);
                ready = true;
            }
            return;
        }
        switch (key)
        {
        case 9:
        case 10:
            Change(key == 9 ? 1 : -1);
            break;
        case 11:
            if (!ready)
                return;
            OperatorMenuRoot.PlaySound();
            if (cursor > 0)
                --cursor;
            editing = false;
            Refresh();
            break;
        case 12:
            if (!ready)
                return;
            OperatorMenuRoot.PlaySound();
            // Up to the first position not entered yet, where keys 9 and 10 enter the next digit.
            if (cursor < entered && cursor + 1 < digitCount)
                ++cursor;
            editing = false;
            Refresh();
            break;
        case 13:
            if (entered < digitCount)
                return;
            if (completed != null)
                completed((int[])digits.Clone());
            OperatorMenuRoot.PlaySound();
            break;
        }
    }

    // Keys 9 (+1) and 10 (-1): a new position starts at 0 going up or 9 going down, and shows at
    // once; holding the key steps after the first delay.
    void Change(int step)
    {
        if (digitCount <= 0)
            return;
        if (editing)
        {
            StopCoroutine(kRepeatName);
            StartCoroutine(kRepeatName, new[] { step, 0 });
        }
        if (cursor == entered && entered < digitCount)
        {
            digits[cursor] = step > 0 ? 0 : 9;
            ++entered;
        }
        editing = true;
        StopCoroutine(kRepeatName);
        StartCoroutine(kRepeatName, new[] { step, 1 });
        ready = false;
        Refresh();
    }

    // step and, when the second entry is 1, the half-second first delay.
    IEnumerator DigitRepeat(int[] stepAndDelay)
    {
        if (stepAndDelay[1] != 0)
        {
            OperatorMenuRoot.PlaySound();
            yield return new WaitForSeconds(kFirstDelay);
        }
        while (true)
        {
            int d = digits[cursor] + stepAndDelay[0];
            digits[cursor] = d > 9 ? 0 : d < 0 ? 9 : d;
            Refresh();
            OperatorMenuRoot.PlaySound();
            yield return new WaitForSeconds(kRepeatDelay);
        }
    }

    /// Shows the entered digits: while editing, the digit at the cursor alone on the blinking
    /// middle label at its column; otherwise all on the first label with a blinking marker "-"
    /// under the cursor.
    public void Refresh()
    {
        StopCoroutine(kBlinkName);
        SetShown(middleDigitLabel, true);
        SetShown(markerLabel, true);
        string all = Digits(0, entered);
        if (editing)
        {
            OperatorMenuRoot.SetLabel(firstDigitLabel, Digits(0, cursor));
            OperatorMenuRoot.SetLabel(middleDigitLabel, new string(kColumnSpace, cursor) + Digits(cursor, cursor + 1));
            OperatorMenuRoot.SetLabel(lastDigitLabel, new string(kColumnSpace, cursor + 1) + Digits(cursor + 1, entered));
            SetShown(markerLabel, false);
            if (middleDigitLabel != null)
                StartCoroutine(kBlinkName, middleDigitLabel);
        }
        else
        {
            OperatorMenuRoot.SetLabel(firstDigitLabel, all);
            OperatorMenuRoot.SetLabel(middleDigitLabel, "");
            OperatorMenuRoot.SetLabel(lastDigitLabel, "");
            OperatorMenuRoot.SetLabel(markerLabel, new string(kColumnSpace, cursor) + "-");
            if (markerLabel != null)
                StartCoroutine(kBlinkName, markerLabel);
        }
    }

    string Digits(int from, int to)
    {
        var text = new System.Text.StringBuilder();
        for (int i = from; i < to && digits != null && i < digits.Length; ++i)
            text.Append((char)('0' + digits[i]));
        return text.ToString();
    }

    static void SetShown(qirnLabelMesh label, bool shown)
    {
        var renderer = label != null ? label.gameObject.renderer as Renderer : null;
        if (renderer != null)
            renderer.enabled = shown;
    }

    IEnumerator BlinkLabel(qirnLabelMesh label)
    {
        while (true)
        {
            SetShown(label, true);
            yield return new WaitForSeconds(0.5F);
            SetShown(label, false);
            yield return new WaitForSeconds(0.5F);
        }
    }
}
