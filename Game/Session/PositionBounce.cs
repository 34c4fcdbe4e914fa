using System.Collections;
using VortaEngine;

/// The vertical bounce of an object's local position that pairs with the scale bounce: after
/// `delay` it moves up (or down) by the first amount, then back by the second.
public class PositionBounce : MonoBehaviour
{
    public float delay;
    public float durationA;
    public float durationB;
    public float amountA;
    public float amountB;
    /// The y position's running offset from where the motion started.
    public float offset;
    public bool started;
    /// Game time at which the first phase begins.
    public float startTime;

    static PositionBounce instance;

    /// The scene's first position bounce, looked up again once the cached one was destroyed.
    public static PositionBounce Instance
    {
        get
        {
            if (instance == null)
                instance = FindFirstObjectOfType(typeof(PositionBounce)) as PositionBounce;
            return instance;
        }
    }

    public void PlayUp()
    {
        startTime = Time.time + delay;
        started = true;
        StartCoroutineFromEnumerator(UpMotion(durationA, amountA, durationB, amountB));
    }

    public void PlayDown()
    {
        startTime = Time.time + delay;
        started = true;
        StartCoroutineFromEnumerator(DownMotion(durationB, amountB, durationA, amountA));
    }

    public IEnumerator UpMotion(float t1, float a, float t2, float b)
    {
        return TwoPhaseBounce.Run(transform, false, 1F, startTime, t1, a, t2, b, v => offset = v);
    }

    public IEnumerator DownMotion(float t1, float a, float t2, float b)
    {
        // The same shape as the up motion: its phases come swapped.
        return TwoPhaseBounce.Run(transform, false, 1F, startTime, t1, a, t2, b, v => offset = v);
    }
}
