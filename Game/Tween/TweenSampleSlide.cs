using VortaEngine;

// Sample: the object slides 2 units along its own x axis after 0.1 s.
public class TweenSampleSlide : MonoBehaviour
{
    public void Start()
    {
        TweenDriver.StartSlideFactor(gameObject, TweenDriver.Hash("x", 2, "easeCurve", "QuadInOut", "repeatMode", "Once",
                                                                  "startdelay", 0.1));
    }
}
