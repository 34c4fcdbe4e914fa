using System.Collections;
using VortaEngine;

/// A one-shot squash or stretch of the object's y scale in two phases (`TwoPhaseBounce`): after
/// `delay` the scale moves by the first amount over the first duration, then back by the second
/// amount over the second, each phase ending exactly on its value whatever the frame rate.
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
        return TwoPhaseBounce.Run(transform, true, -1F, endTime, t1, a, t2, b, v => offset = v);
    }

    public IEnumerator StretchUp(float t1, float a, float t2, float b)
    {
        return TwoPhaseBounce.Run(transform, true, 1F, endTime, t1, a, t2, b, v => offset = v);
    }
}
