using VortaEngine;

// The base of the controls driven by one UI item. A deriving control adds its handlers to the
// item's events when it becomes enabled (if the item exists) and removes them when it becomes
// disabled, so item is expected to be set before the control is enabled. The message target is
// the item's, so a control and its item always name the same receiver.
public abstract class qirnUIControlBase : MonoBehaviour
{
    public qirnUIItem item;

    public GameObject MessageTarget
    {
        get { return item != null ? item.messageTarget : null; }
        set
        {
            if (item != null)
                item.messageTarget = value;
        }
    }

    public static void SetObjectActive(GameObject target, bool active)
    {
        target.SetActive(active);
    }

    // For optional state objects that scene data may leave empty.
    public static void SetObjectActiveIfAny(GameObject target, bool active)
    {
        if (target != null)
            SetObjectActive(target, active);
    }

    // Sends messageName with argument to the message target; nothing without a target or a name.
    public void SendNamedMessage(string messageName, object argument)
    {
        GameObject target = MessageTarget;
        if (target == null || string.IsNullOrEmpty(messageName))
            return;
        target.SendMessage(messageName, argument, (SendMessageOptions)0);
    }
}
