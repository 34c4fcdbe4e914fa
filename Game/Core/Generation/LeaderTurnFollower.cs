using System.Collections;
using VortaEngine;

// Repeats every turn of a leader swimmer on its own swimmer after a delay: a fish in a line turns
// where the leader turned once it has come as far.
public class LeaderTurnFollower : MonoBehaviour, IPausableMotion
{
    /// The swimmer whose turns it follows.
    public Swimmer leader;
    public Swimmer swimmer;
    /// Seconds between the leader's turn and its own; counted only while not paused.
    public float turnDelay = 0.2F;
    public bool paused;
    Swimmer.RotateStartedHandler onLeaderTurn;

    public void Pause() { paused = true; }
    public void Resume() { paused = false; }

    void Start()
    {
        swimmer = (Swimmer)GetComponent(typeof(Swimmer));
    }

    /// Follows this leader's turns from now on (instead of an earlier leader's).
    public void SetLeader(Swimmer newLeader)
    {
        Unsubscribe();
        leader = newLeader;
        if (leader == null)
            return;
        onLeaderTurn = OnLeaderTurn;
        leader.RotateStarted += onLeaderTurn;
    }

    /// Stops following; run when the behaviour is disabled.
    public void Unsubscribe()
    {
        if (leader != null && onLeaderTurn != null)
            leader.RotateStarted -= onLeaderTurn;
        onLeaderTurn = null;
    }

    void OnDisable()
    {
        Unsubscribe();
    }

    void OnLeaderTurn(float angle)
    {
        StartCoroutineFromEnumerator(TurnLater(angle));
    }

    IEnumerator TurnLater(float angle)
    {
        float waited = 0;
        while (waited < turnDelay)
        {
            yield return null;
            if (!paused)
                waited += Time.deltaTime;
        }
        if (swimmer == null)
            swimmer = (Swimmer)GetComponent(typeof(Swimmer));
        if (swimmer != null)
            swimmer.Rotate(angle);
    }
}
