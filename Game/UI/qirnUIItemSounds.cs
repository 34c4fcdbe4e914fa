using VortaEngine;

// Plays a clip when its item is pressed, when the press ends, when it is clicked and when it is
// released, through the shared UI sound player.
public class qirnUIItemSounds : qirnUIControlBase
{
    public AudioClip downSound;
    public AudioClip upSound;
    public AudioClip clickSound;
    public AudioClip releaseSound;

    // The handlers OnEnable added (one for each clip set then), which OnDisable removes.
    bool onDown, onUp, onClick, onRelease;

    public void PlayItemSound(AudioClip clip)
    {
        qirnUISoundPlayer.Instance.PlayOnce(clip);
    }

    void HandleDown() { PlayItemSound(downSound); }
    void HandleUp() { PlayItemSound(upSound); }
    void HandleClick() { PlayItemSound(clickSound); }
    void HandleRelease() { PlayItemSound(releaseSound); }

    void OnEnable()
    {
        if (!item)
            return;
        onDown = downSound != null;
        onUp = upSound != null;
        onClick = clickSound != null;
        onRelease = releaseSound != null;
        if (onDown)
            item.OnDown += HandleDown;
        if (onUp)
            item.OnUp += HandleUp;
        if (onClick)
            item.OnClick += HandleClick;
        if (onRelease)
            item.OnRelease += HandleRelease;
    }

    void OnDisable()
    {
        if (!item)
            return;
        if (onDown)
            item.OnDown -= HandleDown;
        if (onUp)
            item.OnUp -= HandleUp;
        if (onClick)
            item.OnClick -= HandleClick;
        if (onRelease)
            item.OnRelease -= HandleRelease;
        onDown = onUp = onClick = onRelease = false;
    }
}
