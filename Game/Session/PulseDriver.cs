using VortaEngine;

/// Pulses four position bounces and four scale bounces every `interval`, up and down in turn;
/// the first pulse is an up in the first frame.
public class PulseDriver : MonoBehaviour
{
    public PositionBounce[] bounces = new PositionBounce[4];
    public ScaleBounce[] scaleBounces = new ScaleBounce[4];
    public float interval = 0.7F;
    public bool upNext = true;
    public bool ready = true;
    public float lastPulse;

    void Update()
    {
        if (!ready && Time.time - lastPulse < interval)
            return;
        ready = false;
        lastPulse = Time.time;
        foreach (PositionBounce bounce in bounces)
            if (bounce != null)
            {
                if (upNext) bounce.PlayUp(); else bounce.PlayDown();
            }
        foreach (ScaleBounce bounce in scaleBounces)
            if (bounce != null)
            {
                if (upNext) bounce.PlayUp(); else bounce.PlayDown();
            }
        upNext = !upNext;
    }
}
