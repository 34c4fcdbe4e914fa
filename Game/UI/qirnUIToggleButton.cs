using System;
using VortaEngine;

// An on/off button on a UI item: a click (or, with toggleOnPress, a press) flips it, one of two
// looks shows the state, and the change is reported by event and, for changes made by input,
// by a named message to the item's target.
public class qirnUIToggleButton : qirnUIControlBase
{
    public GameObject offLook;
    public GameObject onLook;
    public string toggleMessage = "";
    public event Action<qirnUIToggleButton> OnToggled;
    public bool toggleOnPress;
    public bool isOn = true;
    // Set by a group: input may turn the button on but not off.
    public bool keepOn;

    public bool IsOn
    {
        get { return isOn; }
        set
        {
            if (value == isOn)
                return;
            isOn = value;
            ApplyLooks();
            RaiseToggled();
        }
    }

    public bool KeepOn
    {
        get { return keepOn; }
        set { keepOn = value; }
    }

    public void ApplyLooks()
    {
        SetObjectActiveIfAny(offLook, !isOn);
        SetObjectActiveIfAny(onLook, isOn);
    }

    // The flip made by input; code sets the state through IsOn, which sends no message.
    public void Toggle()
    {
        if (isOn && keepOn)
            return;
        isOn = !isOn;
        ApplyLooks();
        RaiseToggled();
        SendNamedMessage(toggleMessage, this);
    }

    void RaiseToggled()
    {
        Action<qirnUIToggleButton> handlers = OnToggled;
        if (handlers != null)
            handlers(this);
    }

    void HandleClick()
    {
        if (!toggleOnPress)
            Toggle();
    }

    void HandleDown()
    {
        if (toggleOnPress)
            Toggle();
    }

    void Start()
    {
        ApplyLooks();
    }

    void OnEnable()
    {
        if (!item)
            return;
        item.OnClick += HandleClick;
        item.OnDown += HandleDown;
    }

    void OnDisable()
    {
        if (!item)
            return;
        item.OnClick -= HandleClick;
        item.OnDown -= HandleDown;
    }
}
