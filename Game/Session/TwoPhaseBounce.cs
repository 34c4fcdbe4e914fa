using System;
using System.Collections;
using VortaEngine;

/// The two-phase bounce of a transform's local y (its position or its scale) shared by the
/// front end's bounces: after `start` the value moves by `sign` x the first amount over the first
/// duration, then back by the second amount over the second. The offset follows each phase's
/// share of its time, so a slow frame cannot overshoot, and each phase ends exactly on its
/// value; a phase of no length takes no frame.
public static class TwoPhaseBounce
{
    public static IEnumerator Run(Transform target, bool scale, float sign, float start, float t1, float a, float t2, float b,
                                  Action<float> offset)
    {
        Vector3 rest = scale ? target.localScale : target.localPosition;
        offset(0F);
        while (Time.time < start)
            yield return null;
        while (Time.time < start + t1)
        {
            Set(target, scale, rest, sign * a * Share(Time.time - start, t1), offset);
            yield return null;
        }
        Set(target, scale, rest, sign * a, offset);
        while (Time.time < start + t1 + t2)
        {
            Set(target, scale, rest, sign * (a - b * Share(Time.time - start - t1, t2)), offset);
            yield return null;
        }
        Set(target, scale, rest, sign * (a - b), offset);
        offset(0F);
    }

    static void Set(Transform target, bool scale, Vector3 rest, float by, Action<float> offset)
    {
        offset(by);
        Vector3 moved = new Vector3(rest.x, rest.y + by, rest.z);
        if (scale)
            target.localScale = moved;
        else
            target.localPosition = moved;
    }

    static float Share(float elapsed, float length)
    {
        return length > 0 ? Mathf.ClampToUnit(elapsed / length) : 1F;
    }
}
