using System;
using VortaEngine;

// A touchable UI element: the game object's collider is what the pointer manager's rays hit.
// The item never reads input; the pointer manager calls Press, RecordTouch, Release, ExitPress,
// HoverOver and HoverOut on it, and the item turns those into its pressed and hovered flags,
// its events and the named messages to messageTarget, passing every call on to parentItem so
// that nested items can act as one control.
public class qirnUIItem : MonoBehaviour
{
    public GameObject messageTarget;
    public string downMessage = "";
    public string upMessage = "";
    public string clickMessage = "";
    public string releaseMessage = "";
    // Held for the item's users; the item itself never reads them.
    public Transform[] transformListA = new Transform[0];
    public Transform[] transformListB = new Transform[0];
    public qirnUIItem parentItem;

    // Handlers run in the order they were added; one added twice runs twice.
    public event Action OnDown;
    public event Action OnUp;
    public event Action OnClick;
    public event Action OnRelease;
    public event Action OnHoverOver;
    public event Action OnHoverOut;
    public event Action<qirnUIItem> OnDownWithItem;
    public event Action<qirnUIItem> OnUpWithItem;
    public event Action<qirnUIItem> OnClickWithItem;
    public event Action<qirnUIItem> OnReleaseWithItem;
    public event Action<qirnUIItem> OnHoverOverWithItem;
    public event Action<qirnUIItem> OnHoverOutWithItem;

    public bool autoFindParent;
    // The item also becomes pressed when a child passes a press on to it.
    public bool acceptChildPresses;
    // Only items with this flag are hovered, and hover calls reach only parents with it.
    public bool takesHover;

    [NonSerialized] internal bool pressed;
    [NonSerialized] internal bool hovered;
    [NonSerialized] internal qirnUITouch lastTouch;

    public bool PressActive { get { return pressed; } }
    public qirnUITouch LastTouch { get { return lastTouch; } }
    public qirnUIItem ParentItem { get { return parentItem; } set { parentItem = value; } }
    public bool AutoFindParent { get { return autoFindParent; } set { autoFindParent = value; } }

    protected virtual void Awake()
    {
        if (autoFindParent)
            parentItem = FindEnclosingItem(this);
    }

    protected virtual void Start()
    {
        if (qirnUIPointerManager.Instance == null)
            Debug.LogErrorMessage("The UI item " + name + " starts without a pointer manager: nothing will press it");
        if (autoFindParent && parentItem == null)
            parentItem = FindEnclosingItem(this);
    }

    public bool Press(qirnUITouch touch)
    {
        return Press(touch, null);
    }

    // The sender is the child item passing the press on, or none for the item that was hit.
    // False when the item was already pressed: then nothing is recorded or passed on.
    public bool Press(qirnUITouch touch, qirnUIItem sender)
    {
        if (pressed)
            return false;
        lastTouch = touch;
        if ((acceptChildPresses || sender == null) && enabled)
        {
            pressed = true;
            RaiseDown();
        }
        if (parentItem != null)
            parentItem.Press(touch, this);
        return true;
    }

    // A newer touch for the whole chain, pressed or not; no flag changes, no events.
    public void RecordTouch(qirnUITouch touch)
    {
        lastTouch = touch;
        if (parentItem != null)
            parentItem.RecordTouch(touch);
    }

    // The pointer was lifted: every item of the chain gets the release group; a pressed one
    // also gets up and click first.
    public void Release()
    {
        if (pressed)
        {
            pressed = false;
            RaiseUp();
            RaiseClick();
        }
        RaiseRelease();
        if (parentItem != null)
            parentItem.Release();
    }

    // The pointer, still down, is now over newItem (or over nothing). A pressed item that is
    // an ancestor of newItem keeps its press: the pointer is still inside its group.
    public void ExitPress(qirnUIItem newItem)
    {
        if (newItem == this)
            return;
        if (pressed)
        {
            if (IsAncestorOf(newItem))
                return;
            CancelPress();
        }
        if (parentItem != null)
            parentItem.ExitPress(newItem);
    }

    // True when previousItem is this item or one of the ancestors this call reached; the
    // caller sends HoverOut to previousItem only when this answers false.
    public bool HoverOver(qirnUIItem previousItem)
    {
        if (!hovered)
        {
            Raise(OnHoverOver, OnHoverOverWithItem, null);
            hovered = true;
        }
        bool wasThis = previousItem == this;
        if (parentItem != null && parentItem.takesHover)
            return parentItem.HoverOver(previousItem) || wasThis;
        return wasThis;
    }

    // The pointer left this item for newItem (or for nothing); the parent is left only when
    // newItem is not inside it.
    public void HoverOut(qirnUIItem newItem)
    {
        if (hovered)
        {
            Raise(OnHoverOut, OnHoverOutWithItem, null);
            hovered = false;
        }
        if (parentItem != null && parentItem.takesHover &&
            (newItem == null || (!parentItem.IsAncestorOf(newItem) && newItem != parentItem)))
            parentItem.HoverOut(newItem);
    }

    // Down, up, click and release at once, as for a tap; flags, the enabled state and the
    // parent play no part.
    public void RaiseFullClick()
    {
        RaiseDown();
        RaiseUp();
        RaiseClick();
        RaiseRelease();
    }

    public void SendMessageToTarget(string messageName)
    {
        if (messageTarget != null && !string.IsNullOrEmpty(messageName))
            messageTarget.SendMessage(messageName, this, (SendMessageOptions)0);
    }

    // Whether this item is reached by following parentItem links up from item's parent.
    public bool IsAncestorOf(qirnUIItem item)
    {
        qirnUIItem current = item == null ? null : item.parentItem;
        while (current != null)
        {
            if (current == this)
                return true;
            current = current.parentItem;
        }
        return false;
    }

    // Ends a press without click or release.
    public void CancelPress()
    {
        if (!pressed)
            return;
        pressed = false;
        RaiseUp();
    }

    public void RefreshParentItem()
    {
        parentItem = FindEnclosingItem(this);
    }

    public void DetachFromParent()
    {
        parentItem = null;
    }

    // The nearest item above the component's game object; that game object itself is not looked at.
    public static qirnUIItem FindEnclosingItem(Component component)
    {
        Transform current = component.transform;
        while (true)
        {
            current = current.parent;
            if (current == null)
                return null;
            qirnUIItem found = current.GetComponent(typeof(qirnUIItem)) as qirnUIItem;
            if (found != null)
                return found;
        }
    }

    // A group: the plain event, the item event, then the named message.
    void Raise(Action plain, Action<qirnUIItem> withItem, string messageName)
    {
        if (plain != null)
            plain();
        if (withItem != null)
            withItem(this);
        SendMessageToTarget(messageName);
    }

    void RaiseDown() { Raise(OnDown, OnDownWithItem, downMessage); }
    void RaiseUp() { Raise(OnUp, OnUpWithItem, upMessage); }
    void RaiseClick() { Raise(OnClick, OnClickWithItem, clickMessage); }
    void RaiseRelease() { Raise(OnRelease, OnReleaseWithItem, releaseMessage); }
}
