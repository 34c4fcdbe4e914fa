using System;
using VortaEngine;

// Ties toggle buttons into a radio group: one member is on (or none), input on another member
// moves the selection, and input cannot turn the selected member off.
public class qirnUIToggleButtonGroup : MonoBehaviour
{
    public qirnUIToggleButton[] toggleButtons;
    public GameObject messageTarget;
    public qirnUIToggleButton selectedButton;
    public string selectionMessage = "";
    public event Action<qirnUIToggleButtonGroup> OnSelectionChanged;
    public int selectedIndex;

    public qirnUIToggleButton[] ToggleButtons
    {
        get { return toggleButtons; }
    }

    public void SetToggleButtons(qirnUIToggleButton[] buttons)
    {
        ReleaseButtons();
        toggleButtons = buttons;
        SetUp();
    }

    public int SelectedIndex
    {
        get { return selectedIndex; }
        set
        {
            if (value == selectedIndex)
                return;
            selectedIndex = value;
            ApplySelectedIndex();
        }
    }

    public qirnUIToggleButton SelectedButton
    {
        get { return selectedButton; }
        set { OnButtonToggled(value); }
    }

    // Every member starts off, locked on once selected, and reports to the group; then the
    // stored index is selected. A derived group may set itself up otherwise.
    public virtual void SetUp()
    {
        if (toggleButtons != null)
            foreach (qirnUIToggleButton button in toggleButtons)
            {
                if (!button)
                    continue;
                button.KeepOn = true;
                // Fires the member's own event if it was on, before the group listens.
                button.IsOn = false;
                button.OnToggled += OnButtonToggled;
            }
        ApplySelectedIndex();
    }

    public void ReleaseButtons()
    {
        if (toggleButtons == null || toggleButtons.Length == 0)
            return;
        foreach (qirnUIToggleButton button in toggleButtons)
        {
            if (!button)
                continue;
            button.KeepOn = false;
            button.OnToggled -= OnButtonToggled;
            button.IsOn = false;
        }
    }

    void ApplySelectedIndex()
    {
        int count = toggleButtons != null ? toggleButtons.Length : 0;
        if (selectedIndex >= 0 && selectedIndex < count && toggleButtons[selectedIndex])
        {
            toggleButtons[selectedIndex].IsOn = true;
            return;
        }
        selectedIndex = -1;
        OnButtonToggled(null);
    }

    // A member that changed, or none to select none. A member switched off (by code) leaves the
    // selection as it is.
    public void OnButtonToggled(qirnUIToggleButton button)
    {
        if (button != null && !button.IsOn)
            return;
        if (toggleButtons != null)
            foreach (qirnUIToggleButton other in toggleButtons)
                if (other && other != button)
                    other.IsOn = false;
        if (button == selectedButton)
            return;
        selectedButton = button;
        selectedIndex = toggleButtons != null ? Array.FindIndex(toggleButtons, member => member == button) : -1;
        if (button == null)
            selectedIndex = -1;
        Action<qirnUIToggleButtonGroup> handlers = OnSelectionChanged;
        if (handlers != null)
            handlers(this);
        if (messageTarget != null && selectionMessage.Length > 0)
            messageTarget.SendMessage(selectionMessage, this, (SendMessageOptions)0);
    }

    void Start()
    {
        SetUp();
    }
}
