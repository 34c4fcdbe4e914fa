using VortaEngine;

// Turns its fish by a random angle after random intervals around a mean.
public class RandomTurner : MonoBehaviour, IPausableMotion
{
    public Swimmer swimmer;
    /// Degrees either way.
    public float largestTurn = 30.0F;
    /// Seconds.
    public float meanInterval = 5.0F;
    /// Seconds either side of the mean.
    public float intervalSpread = 1.0F;
    public bool paused;
    public float nextInterval;
    public float elapsedTime;

    public void Pause() { paused = true; }
    public void Resume() { paused = false; }

    void Start()
    {
        swimmer = (Swimmer)GetComponent(typeof(Swimmer));
        if (swimmer == null)
            Debug.LogWarningMessage(name + ": a random turner without a swimmer turns nothing.");
        DrawInterval();
    }

    void DrawInterval()
    {
        nextInterval = meanInterval + Random.Range(-intervalSpread, intervalSpread);
    }

    void Update()
    {
        if (paused || swimmer == null)
            return;
        if (elapsedTime < nextInterval)
        {
            elapsedTime += Time.deltaTime;
            return;
        }
        swimmer.Rotate(Random.Range(-largestTurn, largestTurn));
        elapsedTime = 0;
        DrawInterval();
    }

    /// Takes the other turner's largest turn, mean interval and spread.
    public void CopyFrom(RandomTurner other)
    {
        if (other == null)
            return;
        largestTurn = other.largestTurn;
        meanInterval = other.meanInterval;
        intervalSpread = other.intervalSpread;
    }
}
