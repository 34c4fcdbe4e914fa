using System.Collections;
using VortaEngine;

/// Fades its object's sprite in, turns it, and fades it out again.
public class SpinFade : MonoBehaviour
{
    public float delay = 0.6F;
    public float startTime;

    void Start()
    {
        startTime = Time.time + delay;
        StartCoroutineFromEnumerator(Run());
    }

    public IEnumerator Run()
    {
        qirnBaseSprite sprite = TimedPhases.Sprite(this);
        return TimedPhases.Run(startTime, GameDesignData.Session.Motion.spinFadeTimes, (phase, dt) => {
            if (phase == 1)
                TimedPhases.Turn(transform, 25F * dt);
            else
                TimedPhases.AddAlpha(sprite, phase == 0 ? dt : -dt);
        });
    }
}
