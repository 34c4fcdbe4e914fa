using System;
using System.Collections;
using VortaEngine;

// A one-line text field drawn with a bitmap-font label. A click on its item starts editing:
// the frame's typed text is appended while editing, and where the platform has an on-screen
// keyboard, the keyboard opens and its text is mirrored into the field until it closes. A press
// anywhere else ends editing. The shown text is cut from the front to fit displayWidth, so its
// end stays visible; a placeholder stands in for an empty value that is not being edited.
public class qirnUITextInput : MonoBehaviour
{
    // Typed backspace deletes the last character; line breaks are ignored in a one-line field.
    const char kDeleteCharacter = '\b';
    const char kIgnoredNewline = '\n';
    const char kIgnoredReturn = '\r';
    const char kTab = (char)9;
    const char kEscape = (char)27;
    const string kDefaultMask = "*";
    const float kCaretMargin = 0.002f;
    const float kRightColumnCaretMargin = 0.012f;
    const int kSpaceCode = 32;

    public qirnUIItem item;
    public qirnLabelMesh textLabel;
    public qirnLabelMesh placeholderLabel;
    public GameObject idleStateObject;
    public GameObject activeStateObject;
    public GameObject caretObject;
    public string placeholderText = "";
    public string maskCharacter = kDefaultMask;
    public qirnUILayout layout;
    // The keyboard opened for this field while it is edited on screen; none otherwise.
    [NonSerialized] public TouchScreenKeyboard keyboard;
    // Called after every typed change; handlers are combined into the field directly.
    public Action<qirnUITextInput> OnTextChanged;
    public string textChangedMessage = "";
    public string text = "";
    // In world units.
    public float displayWidth = 1.0f;
    // In characters.
    public int maxLength = 30;
    public bool masked;
    [NonSerialized] public bool isSelected;
    [NonSerialized] public bool hasStarted;
    [NonSerialized] public bool pressHandlerAdded;
    [NonSerialized] public bool isPolling;
    [NonSerialized] public bool placeholderVisible;

    public string Text
    {
        get { return text; }
        set
        {
            string v = value ?? "";
            if (v == text)
                return;
            text = v.Length > maxLength ? v.Substring(0, Math.Max(maxLength, 0)) : v;
            RefreshDisplay(text);
            if (isSelected)
                PlaceCaret();
        }
    }

    public bool IsSelected { get { return isSelected; } }

    public GameObject MessageTarget
    {
        get { return item != null ? item.messageTarget : null; }
        set
        {
            if (item != null && item.messageTarget != value)
                item.messageTarget = value;
        }
    }

    public qirnUILayout Layout
    {
        get { return layout; }
        set
        {
            if (layout != null)
                layout.OnBoundsResized -= OnLayoutReshaped;
            layout = value;
            if (layout != null)
                layout.OnBoundsResized += OnLayoutReshaped;
        }
    }

    public void Select()
    {
        if (!isSelected)
            StartEditing();
    }

    void Awake()
    {
        ApplyStateObjects();
        ShowPlaceholder();
    }

    void Start()
    {
        hasStarted = true;
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (manager != null && !pressHandlerAdded)
        {
            manager.OnPressBegan += OnPressAnywhere;
            pressHandlerAdded = true;
        }
    }

    void OnEnable()
    {
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (hasStarted && !pressHandlerAdded && manager != null)
        {
            manager.OnPressBegan += OnPressAnywhere;
            pressHandlerAdded = true;
        }
        if (layout != null)
            layout.OnBoundsResized += OnLayoutReshaped;
        if (item != null)
            item.OnClick += StartEditing;
    }

    void OnDisable()
    {
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (manager != null)
        {
            manager.OnPressBegan -= OnPressAnywhere;
            if (isPolling)
                manager.AfterInput -= PollTypedText;
        }
        pressHandlerAdded = false;
        if (item != null)
            item.OnClick -= StartEditing;
        isPolling = false;
        if (layout != null)
            layout.OnBoundsResized -= OnLayoutReshaped;
    }

    void RefreshDisplay(string s)
    {
        if (masked)
            s = new string(MaskGlyph(), s.Length);
        // The label is measured while shown: a renderer that is not active has no bounds.
        if (s.Length != 0)
            HidePlaceholder();
        while (true)
        {
            textLabel.text = s;
            qirnLabelMesh.Commit();
            // The cut ends with nothing left, whatever displayWidth holds.
            if (s.Length == 0 || !(displayWidth < LabelWidth()))
                break;
            s = s.Substring(1);
        }
        if (s.Length != 0 || isPolling)
            HidePlaceholder();
        else
            ShowPlaceholder();
    }

    char MaskGlyph()
    {
        return string.IsNullOrEmpty(maskCharacter) ? kDefaultMask[0] : maskCharacter[0];
    }

    float LabelWidth()
    {
        Renderer shown = textLabel.renderer as Renderer;
        return shown != null ? shown.bounds.extents.x * 2 : 0;
    }

    void PollTypedText()
    {
        string typed = Input.inputString;
        string edited = text;
        bool changed = false;
        for (int i = 0; i < typed.Length; ++i)
        {
            char c = typed[i];
            if (c == kDeleteCharacter)
            {
                if (edited.Length != 0)
                {
                    edited = edited.Substring(0, edited.Length - 1);
                    changed = true;
                }
            }
            else if (c == kIgnoredNewline || c == kIgnoredReturn || c == kTab || c == kEscape)
                continue;
            else
            {
                edited += c;
                changed = true;
            }
        }
        if (!changed)
            return;
        Text = edited;
        // Listeners hear of every frame that typed something, also when the cut to maxLength
        // kept the value.
        if (OnTextChanged != null)
            OnTextChanged(this);
        GameObject target = MessageTarget;
        if (target != null && !string.IsNullOrEmpty(textChangedMessage))
            target.SendMessage(textChangedMessage, this, (SendMessageOptions)0);
    }

    void StartEditing()
    {
        if (text.Length == 0)
            HidePlaceholder();
        isSelected = true;
        if (!isPolling)
        {
            qirnUIPointerManager.Instance.AfterInput += PollTypedText;
            isPolling = true;
        }
        ApplyStateObjects();
        PlaceCaret();
        // Without an on-screen keyboard the typed-text poll alone edits, until a press elsewhere.
        if (!TouchScreenKeyboard.onScreen)
            return;
        TouchScreenKeyboard.hideInput = true;
        keyboard = TouchScreenKeyboard.OpenNoPlaceholder(text, (TouchScreenKeyboardType)0, false, false, false, false);
        StartCoroutineFromEnumerator(WatchKeyboard());
    }

    IEnumerator WatchKeyboard()
    {
        while (keyboard != null && !keyboard.done && keyboard.active)
        {
            Text = keyboard.text;
            yield return null;
        }
        if (keyboard != null)
            Text = keyboard.text;
        if (isSelected)
            FinishEditing();
    }

    void FinishEditing()
    {
        if (text.Length == 0)
            ShowPlaceholder();
        isSelected = false;
        if (isPolling)
        {
            qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
            if (manager != null)
                manager.AfterInput -= PollTypedText;
            isPolling = false;
        }
        ApplyStateObjects();
        if (keyboard != null && !keyboard.done)
            keyboard.active = false;
        keyboard = null;
    }

    void OnPressAnywhere()
    {
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (isSelected && manager != null && manager.PressedItem != item)
            FinishEditing();
    }

    void ApplyStateObjects()
    {
        qirnUIControlBase.SetObjectActiveIfAny(idleStateObject, !isSelected);
        qirnUIControlBase.SetObjectActiveIfAny(activeStateObject, isSelected);
        qirnUIControlBase.SetObjectActive(caretObject, isSelected);
    }

    void PlaceCaret()
    {
        float side = 1;
        float margin = kCaretMargin;
        int column = (int)textLabel.anchor % 3;
        if (column == 0)
            side = 2;
        else if (column == 2)
        {
            side = -2;
            margin = kRightColumnCaretMargin;
        }
        if (text.EndsWith(" ", StringComparison.Ordinal))
            margin += SpaceAdvance() / 2 * textLabel.scale.x;
        Vector3 caretAt = caretObject.transform.localPosition;
        float x = textLabel.transform.localPosition.x + (LabelWidth() / 2 + margin) * side;
        caretObject.transform.localPosition = new Vector3(x, caretAt.y, caretAt.z);
    }

    float SpaceAdvance()
    {
        qirnBitmapFont font = textLabel.fontInstance != null ? textLabel.fontInstance : textLabel.font;
        if (font == null)
            return 0;
        qirnFontChar space = null;
        if (font.lookupByMap)
        {
            font.BuildGlyphMap();
            if (font.glyphMap != null)
                font.glyphMap.TryGetValue(kSpaceCode, out space);
        }
        else if (font.glyphs != null && font.glyphs.Length > kSpaceCode)
            space = font.glyphs[kSpaceCode];
        return space != null ? space.penAdvance : 0;
    }

    void ShowPlaceholder()
    {
        if (placeholderVisible)
            return;
        placeholderVisible = true;
        if (placeholderLabel != null)
        {
            placeholderLabel.text = placeholderText;
            qirnLabelMesh.Commit();
            placeholderLabel.gameObject.SetActive(true);
        }
        textLabel.gameObject.SetActive(false);
    }

    void HidePlaceholder()
    {
        if (!placeholderVisible)
            return;
        placeholderVisible = false;
        if (placeholderLabel != null)
            placeholderLabel.gameObject.SetActive(false);
        textLabel.gameObject.SetActive(true);
    }

    void OnLayoutReshaped(Vector3 dMin, Vector3 dMax)
    {
        displayWidth += dMax.x - dMin.x;
        string previous = text;
        text = "";
        Text = previous;
    }
}
