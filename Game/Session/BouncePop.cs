using System.Collections;
using VortaEngine;

/// Grows its object from nothing past its rest size, then settles it to 1.
public class BouncePop : MonoBehaviour
{
    public float delay = 0.5F;
    public float scale = 1.0F;
    public float startTime;

    void Start()
    {
        startTime = Time.time + delay;
        transform.localScale = new Vector3(0, 0, transform.localScale.z);
        scale = 0F;
        StartCoroutineFromEnumerator(Run());
    }

    public IEnumerator Run()
    {
        return TimedPhases.Run(startTime, GameDesignData.Session.Motion.bouncePopTimes, (phase, dt) => {
            scale = phase == 0 ? scale + 1.2F * dt : System.Math.Max(1F, scale - 0.2F * dt);
            transform.localScale = new Vector3(scale, scale, transform.localScale.z);
        });
    }
}
