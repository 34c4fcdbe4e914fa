using System.Collections;
using VortaEngine;

/// A one-shot squash or stretch of the object's y scale in two phases: after `delay` the scale
/// moves by the first amount over the first duration, then back by the second amount over the
/// second. Each phase ends exactly on its value, whatever the frame rate.
public class ScaleBounce : MonoBehaviour
{
    /// Game time at which the first phase begins: the start plus `delay`.
    public float endTime;
    public float delay;
    /// The y scale's running offset from where it started.
    public float offset;
    public float durationA;
    public float durationB;
    public float amountA;
    public float amountB;

    public void PlayUp()
    {
        endTime = Time.time + delay;
        StartCoroutineFromEnumerator(StretchUp(durationA, amountA, durationB, amountB));
    }

    public void PlayDown()
    {
        endTime = Time.time + delay;
        StartCoroutineFromEnumerator(SquashDown(durationB, amountB, durationA, amountA));
    }

    public IEnumerator SquashDown(float t1, float a, float t2, float b)
    {
        return Bounce(-1F, t1, a, t2, b);
    }

    public IEnumerator StretchUp(float t1, float a, float t2, float b)
    {
        return Bounce(1F, t1, a, t2, b);
    }

    // The offset follows the phase's share of its time, so a slow frame cannot overshoot; a phase
    // of no length takes no frame.
    IEnumerator Bounce(float sign, float t1, float a, float t2, float b)
    {
        Vector3 start = transform.localScale;
        offset = 0F;
        while (Time.time < endTime)
            yield return null;
        while (Time.time < endTime + t1)
        {
            offset = sign * a * Share(Time.time - endTime, t1);
            transform.localScale = new Vector3(start.x, start.y + offset, start.z);
            yield return null;
        }
        offset = sign * a;
        transform.localScale = new Vector3(start.x, start.y + offset, start.z);
        while (Time.time < endTime + t1 + t2)
        {
            offset = sign * (a - b * Share(Time.time - endTime - t1, t2));
            transform.localScale = new Vector3(start.x, start.y + offset, start.z);
            yield return null;
        }
        transform.localScale = new Vector3(start.x, start.y + sign * (a - b), start.z);
        offset = 0F;
    }

    static float Share(float elapsed, float length)
    {
        return length > 0 ? Mathf.ClampToUnit(elapsed / length) : 1F;
    }
}
