using VortaEngine;

// Shows a pressed look while its item is pressed and an idle look otherwise.
public class qirnUIPressVisual : qirnUIControlBase
{
    public GameObject idleLook;
    public GameObject pressedLook;
    // End the pressed look on the item's release instead of its up event; read at enable.
    public bool useReleaseEvent;
    public bool isDown;

    // Which end event OnEnable listened to, for OnDisable.
    bool endIsRelease;

    public bool UseReleaseEvent
    {
        get { return useReleaseEvent; }
        set { useReleaseEvent = value; }
    }

    void ApplyLooks()
    {
        SetObjectActiveIfAny(idleLook, !isDown);
        SetObjectActiveIfAny(pressedLook, isDown);
    }

    void HandleDown()
    {
        isDown = true;
        ApplyLooks();
    }

    void HandleEnd()
    {
        isDown = false;
        ApplyLooks();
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
    }

    void OnDisable()
    {
        if (!item)
            return;
        item.OnDown -= HandleDown;
        UIPressEnd.Remove(item, endIsRelease, HandleEnd);
    }
}
