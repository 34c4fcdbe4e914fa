using VortaEngine;

// A front-end pop-up panel that makes itself appear: when it starts it runs the pop-up scale
// animation, which waits until the start time, grows the panel past full size and settles it
// back to exactly 1.
public class PopUpPanel : MonoBehaviour
{
    /// Seconds after the panel's start at which it begins to grow.
    public float delay = 0.5F;
    /// Seconds of the grow phase.
    public float growTime;
    /// Seconds of the settle phase.
    public float settleTime;
    /// Game time in seconds at which the growing starts: the start plus the delay.
    public float startTime;
    public float scaleX;
    public float scaleY;

    void Start()
    {
        startTime = Time.time + delay;
        StartCoroutineFromEnumerator(PanelPopUp.Run(this, growTime, settleTime));
    }
}
