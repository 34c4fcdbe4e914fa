using System.Collections;
using VortaEngine;

/// Grows its object from nothing, turns it twice, then fades its sprite in.
public class SpinPop : MonoBehaviour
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
        qirnBaseSprite sprite = TimedPhases.Sprite(this);
        return TimedPhases.Run(startTime, GameDesignData.Session.Motion.spinPopTimes, (phase, dt) => {
            if (phase == 0)
            {
                scale += 1.5F * dt;
                transform.localScale = new Vector3(scale, scale, transform.localScale.z);
            }
            else if (phase < 3)
                TimedPhases.Turn(transform, (phase == 1 ? 80F : 40F) * dt);
            else
                TimedPhases.AddAlpha(sprite, dt);
        });
    }
}
