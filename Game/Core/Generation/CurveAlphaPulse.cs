using System;
using VortaEngine;

// Pulses a sprite's alpha by a curve over two periods, keeping its colour.
public class CurveAlphaPulse : MonoBehaviour
{
    /// Read over 0..2 (two periods).
    public AnimationCurve alphaCurve;
    public qirnBaseSprite sprite;
    /// Seconds.
    public float period = 1.5F;
    public Color colour;

    void Start()
    {
        sprite = (qirnBaseSprite)GetComponent(typeof(qirnBaseSprite));
        if (sprite == null)
        {
            VortaEngine.Object.DestroyZeroDelay(this);
            return;
        }
        colour = sprite.color;
    }

    void Update()
    {
        if (sprite == null || alphaCurve == null)
            return;
        colour.a = alphaCurve.Evaluate((float)(Time.time / period % 2.0));
        sprite.color = colour;
    }
}
