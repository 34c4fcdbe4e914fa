using System;
using VortaEngine;

// Idle, pressed and hover looks for its item, and an event whenever the pointer starts or stops
// being over the button (pressed or hovered).
public class qirnUIUpDownHoverButton : qirnUIControlBase
{
    public GameObject idleLook;
    // Also shown while hovered when it is the same object as hoverLook.
    public GameObject pressedLook;
    public GameObject hoverLook;
    public string overChangedMessage = "";
    public event Action<qirnUIUpDownHoverButton> OnOverChanged;
    public bool useReleaseEvent;
    public bool isDown;
    public bool isHovered;

    bool endIsRelease;

    public bool UseReleaseEvent
    {
        get { return useReleaseEvent; }
        set { useReleaseEvent = value; }
    }

    // Set from code; unlike input, a change made here also sends overChangedMessage.
    public bool Highlighted
    {
        get { return isDown || isHovered; }
        set
        {
            if (value == isDown && !isHovered)
                return;
            if (value)
                isHovered = true;
            else if (isDown && isHovered)
                isDown = isHovered = false;
            else if (isDown)
                isDown = false;
            else
                isHovered = false;
            ApplyLooks();
            RaiseOverChanged();
            SendNamedMessage(overChangedMessage, this);
        }
    }

    public void ApplyLooks()
    {
        SetObjectActiveIfAny(idleLook, !isDown && !isHovered);
        if (pressedLook == hoverLook)
        {
            SetObjectActiveIfAny(pressedLook, isDown || isHovered);
            return;
        }
        SetObjectActiveIfAny(pressedLook, isDown);
        SetObjectActiveIfAny(hoverLook, isHovered);
    }

    void RaiseOverChanged()
    {
        Action<qirnUIUpDownHoverButton> handlers = OnOverChanged;
        if (handlers != null)
            handlers(this);
    }

    void HandleDown()
    {
        if (isDown)
            return;
        isDown = true;
        ApplyLooks();
        if (!isHovered)
            RaiseOverChanged();
    }

    void HandleEnd()
    {
        if (!isDown)
            return;
        isDown = false;
        ApplyLooks();
        if (!isHovered)
            RaiseOverChanged();
    }

    void HandleHoverOver()
    {
        if (isHovered)
            return;
        isHovered = true;
        ApplyLooks();
        if (!isDown)
            RaiseOverChanged();
    }

    void HandleHoverOut()
    {
        if (!isHovered)
            return;
        isHovered = false;
        ApplyLooks();
        if (!isDown)
            RaiseOverChanged();
    }

    void Start()
    {
        ApplyLooks();
    }

    void OnEnable()
    {
        if (!item)
            return;
        endIsRelease = useReleaseEvent;
        item.OnDown += HandleDown;
        UIPressEnd.Add(item, endIsRelease, HandleEnd);
        item.OnHoverOver += HandleHoverOver;
        item.OnHoverOut += HandleHoverOut;
    }

    void OnDisable()
    {
        if (!item)
            return;
        item.OnDown -= HandleDown;
        UIPressEnd.Remove(item, endIsRelease, HandleEnd);
        item.OnHoverOver -= HandleHoverOver;
        item.OnHoverOut -= HandleHoverOut;
    }
}
