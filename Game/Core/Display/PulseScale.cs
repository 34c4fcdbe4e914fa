using VortaEngine;

/// Pulses its object's scale between two factors through a looping tween.
public class PulseScale : MonoBehaviour
{
    public float maxFactor = 1.05F;
    public float minFactor = 0.95F;
    /// Seconds of one swing from the small to the large scale.
    public float period = 1;

    void Start()
    {
        transform.localScale = Vector3.one * minFactor;
        // Ease and repeat are passed as their enumeration values: the driver takes a plain
        // number as a bad value.
        TweenDriver.StartScale(gameObject, TweenDriver.Hash("scale", Vector3.one * maxFactor,
                                                            "easecurve", (TweenDriver.EaseCurve)2,
                                                            "repeatmode", (TweenDriver.RepeatMode)2,
                                                            "duration", period));
    }
}
