using System;
using VortaEngine;

// Shows one object while the pointer is over its item and another while it is not.
public class qirnUIHoverItem : qirnUIControlBase
{
    public GameObject idleObject;
    public GameObject hoverObject;
    public string hoverMessage = "";
    public event Action<qirnUIHoverItem> OnHoverChanged;
    public bool isHovered;

    // Also set from outside: the scrollbar shows its step buttons hovered while its thumb is
    // dragged.
    public bool IsHovered
    {
        get { return isHovered; }
        set
        {
            if (value == isHovered)
                return;
            isHovered = value;
            ApplyState();
            Action<qirnUIHoverItem> handlers = OnHoverChanged;
            if (handlers != null)
                handlers(this);
            SendNamedMessage(hoverMessage, this);
        }
    }

    public void ApplyState()
    {
        SetObjectActiveIfAny(hoverObject, isHovered);
        SetObjectActiveIfAny(idleObject, !isHovered);
    }

    public void HandleHoverOver()
    {
        IsHovered = true;
    }

    public void HandleHoverOut()
    {
        IsHovered = false;
    }

    void Start()
    {
        ApplyState();
    }

    void OnEnable()
    {
        if (!item)
            return;
        item.OnHoverOver += HandleHoverOver;
        item.OnHoverOut += HandleHoverOut;
    }

    void OnDisable()
    {
        if (!item)
            return;
        item.OnHoverOver -= HandleHoverOver;
        item.OnHoverOut -= HandleHoverOut;
    }
}
