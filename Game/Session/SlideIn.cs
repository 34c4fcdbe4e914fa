using System.Collections;
using VortaEngine;

/// Slides its object's sprite in along x: fast, then slowly.
public class SlideIn : MonoBehaviour
{
    public float startTime;

    void Start()
    {
        startTime = Time.time;
        StartCoroutineFromEnumerator(Run());
    }

    public IEnumerator Run()
    {
        return TimedPhases.Run(startTime, GameDesignData.Session.Motion.slideInTimes, (phase, dt) =>
            transform.position += new Vector3((phase == 0 ? 215F : 20F) * dt, 0, 0));
    }
}
