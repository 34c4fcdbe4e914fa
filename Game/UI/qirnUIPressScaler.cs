using System.Collections;
using VortaEngine;

// Shrinks its item's object while the item is pressed and scales it back, each change animated
// on the UI clock, so it runs while the game is paused.
public class qirnUIPressScaler : qirnUIControlBase
{
    public Vector3 restScale;
    public Vector3 pressedScale = new Vector3(0.9f, 0.9f, 0.9f);
    // Seconds of each animation; 0 or less jumps.
    public float scaleDuration = 0.1f;
    // Clear: scale back right after the shrink, whatever the press does.
    public bool waitForUp = true;
    public bool useReleaseEvent;
    public bool isScaling;
    public Vector3 tweenTarget = new Vector3(1, 1, 1);
    public Vector3 tweenStart = new Vector3(1, 1, 1);
    public float scaleElapsed;

    // What OnEnable added, so that OnDisable removes the same handlers whatever the options
    // became in between.
    bool listensForEnd;
    bool endIsRelease;

    public bool UseReleaseEvent
    {
        get { return useReleaseEvent; }
        set { useReleaseEvent = value; }
    }

    void HandleDown()
    {
        if (!(scaleDuration > 0))
        {
            transform.localScale = pressedScale;
            return;
        }
        transform.localScale = restScale;
        tweenTarget = pressedScale;
        tweenStart = transform.localScale;
        StartAnimationIfIdle();
    }

    void HandleEnd()
    {
        ScaleBack();
    }

    void ScaleBack()
    {
        if (!(scaleDuration > 0))
        {
            transform.localScale = restScale;
            return;
        }
        tweenTarget = restScale;
        tweenStart = transform.localScale;
        StartAnimationIfIdle();
    }

    // A running animation keeps its elapsed time and heads for the new target from the new
    // start.
    void StartAnimationIfIdle()
    {
        if (isScaling)
            return;
        isScaling = true;
        StartCoroutineFromEnumerator(Animate());
    }

    IEnumerator Animate()
    {
        scaleElapsed = 0;
        while (scaleElapsed < scaleDuration)
        {
            transform.localScale = Vector3.Lerp(tweenStart, tweenTarget, scaleElapsed / scaleDuration);
            yield return null;
            scaleElapsed += qirnUIClock.FrameTime;
        }
        transform.localScale = tweenTarget;
        isScaling = false;
        if (!waitForUp)
            ScaleBack();
    }

    // The rest scale is taken when the behaviour is created, before its first enable sets the
    // object to it.
    void Awake()
    {
        restScale = transform.localScale;
    }

    void OnEnable()
    {
        if (item)
        {
            item.OnDown += HandleDown;
            listensForEnd = waitForUp;
            endIsRelease = useReleaseEvent;
            if (listensForEnd)
                UIPressEnd.Add(item, endIsRelease, HandleEnd);
        }
        isScaling = false;
        scaleElapsed = 0;
        transform.localScale = restScale;
    }

    void OnDisable()
    {
        // An animation left running would go on scaling the object with isScaling cleared at
        // the next enable, beside the next press's own.
        StopAllCoroutines();
        if (!item)
            return;
        item.OnDown -= HandleDown;
        if (listensForEnd)
            UIPressEnd.Remove(item, endIsRelease, HandleEnd);
    }
}
