using System.Collections;
using VortaEngine;

/// A fish path that turns its fish once: after the fish has swum the distance, its swimmer turns
/// by the angle.
public class PathTurn : MonoBehaviour
{
    /// World units the fish swims before it turns.
    public float distance = GameDesignData.PathTurn.distance;
    /// Degrees of the turn; positive turns anticlockwise.
    public float angle = GameDesignData.PathTurn.angle;
    Swimmer swimmer;

    void Start()
    {
        swimmer = (Swimmer)GetComponent(typeof(Swimmer));
        if (swimmer == null)
        {
            Debug.LogErrorMessage(name + ": a path turn needs a swimmer on its object; it turns nothing");
            return;
        }
        StartCoroutineFromEnumerator(Run(angle));
    }

    IEnumerator Run(float turn)
    {
        // A fish that does not move never covers the distance, so it never turns.
        if (!(swimmer.speed > 0))
            yield break;
        float time = distance / swimmer.speed;
        for (float t = 0; t < time; t += Time.deltaTime)
            yield return null;
        if (swimmer != null)
            swimmer.Rotate(turn);
    }
}
