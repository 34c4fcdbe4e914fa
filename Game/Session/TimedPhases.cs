using System;
using System.Collections;
using VortaEngine;

/// The front end's cosmetic effects as phases in a row: each phase steps its change once a
/// frame with the frame time until its end, measured from the effect's start.
public static class TimedPhases
{
    public static IEnumerator Run(float start, float[] lengths, Action<int, float> step)
    {
        while (Time.time < start)
            yield return null;
        float end = start;
        for (int phase = 0; phase < lengths.Length; ++phase)
        {
            end += lengths[phase];
            while (Time.time < end)
            {
                step(phase, Time.deltaTime);
                yield return null;
            }
        }
    }

    /// The sprite of the object, or null.
    public static qirnBaseSprite Sprite(Component owner)
    {
        return owner.GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite;
    }

    public static void AddAlpha(qirnBaseSprite sprite, float by)
    {
        if (sprite == null)
            return;
        Color c = sprite.color;
        sprite.color = new Color(c.r, c.g, c.b, Mathf.ClampToUnit(c.a + by));
    }

    public static void Turn(Transform target, float degrees)
    {
        target.localRotation = target.localRotation * Quaternion.EulerDegrees(0, 0, degrees);
    }
}
