using System.Collections;
using VortaEngine;

// Wanders: after a random pause the fish slows down, turns smoothly by a random angle, and speeds
// up again to its old speed, over and over. While paused every step stands still where it is.
public class SmoothRandomTurner : MonoBehaviour, IPausableMotion
{
    /// Looked up at start.
    public Swimmer swimmer;
    /// Degrees either way.
    public float largestTurn = 30.0F;
    /// Seconds.
    public float meanInterval = 5.0F;
    /// Seconds either side of the mean.
    public float intervalSpread = 1.0F;
    /// Speed lost per second while slowing down; twice it is gained while speeding up.
    public float speedChangeRate = 1.0F;
    public bool paused;

    const string kBrake = "Brake";

    public void Pause() { paused = true; }
    public void Resume() { paused = false; }

    void Start()
    {
        StartCoroutineByName("Run");
    }

    IEnumerator Run()
    {
        swimmer = (Swimmer)GetComponent(typeof(Swimmer));
        if (swimmer == null)
        {
            Debug.LogWarningMessage(name + ": a smooth random turner without a swimmer does nothing.");
            yield break;
        }
        if (!(speedChangeRate > 0))
        {
            Debug.LogErrorMessage(name + ": a smooth random turner's speed change rate " + speedChangeRate + " is not above 0; it does nothing.");
            yield break;
        }
        while (true)
        {
            foreach (object step in Wait(meanInterval + Random.Range(-intervalSpread, intervalSpread)))
                yield return step;

            float savedSpeed = swimmer.speed;
            StartCoroutineByName(kBrake);
            foreach (object step in Wait(0.9F * savedSpeed / speedChangeRate))
                yield return step;

            float angle = Random.Range(-largestTurn, largestTurn);
            // A swimmer that cannot turn keeps its heading.
            float turnTime = swimmer.turnSpeed > 0 ? Mathf.Abs(angle) / swimmer.turnSpeed : 0;
            StartCoroutineFromEnumerator(Turn(turnTime, angle));
            foreach (object step in Wait(0.2F * turnTime))
                yield return step;

            StopCoroutine(kBrake);
            while (swimmer != null && swimmer.speed < savedSpeed)
            {
                if (!paused)
                    swimmer.speed += 2 * speedChangeRate * Time.deltaTime;
                yield return null;
            }
            if (swimmer == null)
                yield break;
            swimmer.speed = savedSpeed;
        }
    }

    // Frame by frame for the seconds, counting frame time only while not paused.
    IEnumerable Wait(float seconds)
    {
        float waited = 0;
        while (waited < seconds)
        {
            yield return null;
            if (!paused)
                waited += Time.deltaTime;
        }
    }

    IEnumerator Brake()
    {
        while (swimmer != null && swimmer.speed > 0)
        {
            if (!paused)
                swimmer.speed -= speedChangeRate * Time.deltaTime;
            yield return null;
        }
        if (swimmer != null)
            swimmer.speed = 0;
    }

    // Eases out from the rotation at its start to that rotation turned by the angle about z; it
    // leaves the last frame's rotation, short of the goal.
    IEnumerator Turn(float duration, float angle)
    {
        Transform own = transform;
        Quaternion start = own.rotation;
        Quaternion goal = start * Quaternion.EulerDegrees(0, 0, angle);
        float t = 0;
        while (t < duration)
        {
            if (!paused)
            {
                float f = 1 - t / duration;
                own.rotation = Quaternion.Slerp(start, goal, 1 - f * f);
                t += Time.deltaTime;
            }
            yield return null;
        }
    }
}
