using VortaEngine;

// Sample: the object turns a quarter turn (90 degrees) about its x axis after 0.4 s.
public class TweenSampleSpin : MonoBehaviour
{
    public void Start()
    {
        TweenDriver.StartSpinFactor(gameObject, TweenDriver.Hash("x", 0.25, "easeCurve", "CubicOut", "repeatMode", "Once",
                                                                 "startdelay", 0.4));
    }
}
