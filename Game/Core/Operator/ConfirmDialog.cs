using VortaEngine;

// A yes/no question of the operator menu: keys 11 and 12 move between the options, 13 answers
// with the selected one, 14 hides the dialog. Closing it, either way, raises the closed event.
public class ConfirmDialog : MonoBehaviour
{
    public MenuEntry[] options;
    /// The selected option's index, raised by the confirm key.
    public event System.Action<int> chosen;
    public event System.Action closed;
    public int selected;

    FishGameManager.SeatKeyHandler keyHandler;

    public void Select(int index)
    {
        if (options != null && index >= 0 && index < options.Length)
            selected = index;
    }

    void OnEnable()
    {
        keyHandler = OnSeatKey;
        OperatorMenuRoot.JoinSeatKeys(keyHandler, true);
        MoveCursor();
        SetCursorFrame(false);
    }

    void OnDisable()
    {
        OperatorMenuRoot.JoinSeatKeys(keyHandler, false);
        SetCursorFrame(true);
        if (closed != null)
            closed();
    }

    void MoveCursor()
    {
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        if (root != null && options != null && selected >= 0 && selected < options.Length)
            root.MoveCursorTo(options[selected]);
    }

    // The dialog frames its options without the cursor's main frame.
    static void SetCursorFrame(bool shown)
    {
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        if (root != null && root.cursor != null && root.cursor.frame != null)
            root.cursor.frame.enabled = shown;
    }

    public void OnSeatKey(int seat, int key, bool down)
    {
        if (!down || options == null || options.Length == 0)
            return;
        switch (key)
        {
        case 11:
            selected = selected == 0 ? options.Length - 1 : selected - 1;
            MoveCursor();
            OperatorMenuRoot.PlaySound();
            break;
        case 12:
            selected = (selected + 1) % options.Length;
            MoveCursor();
            OperatorMenuRoot.PlaySound();
            break;
        case 13:
            if (chosen != null)
                chosen(selected);
            OperatorMenuRoot.PlaySound();
            break;
        case 14:
            gameObject.SetActiveRecursively(false);
            OperatorMenuRoot.PlaySound();
            break;
        }
    }
}
