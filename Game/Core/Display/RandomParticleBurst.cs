using VortaEngine;

/// Plays its particle system somewhere in the fish area, aimed roughly at the centre, each time
/// the system's duration and three seconds more have passed.
public class RandomParticleBurst : MonoBehaviour
{
    /// The system moved and played; hides the component's own shortcut of the same name.
    public new ParticleSystem particleSystem;
    /// Seconds since the last burst.
    public float timer;
    /// Seconds between bursts: the system's duration plus 3, set at start.
    public float interval;

    void Start()
    {
        if (particleSystem == null)
        {
            Debug.LogErrorMessage(name + ": the random particle burst has no particle system; it never bursts");
            enabled = false;
            return;
        }
        interval = particleSystem.duration + 3;
    }

    void Update()
    {
        if (timer < interval)
        {
            timer += Time.deltaTime;
            return;
        }
        timer = 0;
        FishGameManager manager = FishGameManager.Instance;
        Rect r = manager != null ? manager.FishArea : new Rect(0, 0, 0, 0);
        Vector3 position = new Vector3(Random.Range(r.x, r.x + r.width), Random.Range(r.y, r.y + r.height),
                                       GameConstants.Depth910);
        Transform t = particleSystem.transform;
        t.position = position;
        Vector3 direction = Vector3.zero - position + 80 * Random.onUnitSphere;
        direction.z = 0;
        t.worldAxisZ = direction;
        particleSystem.Play(true);
    }
}
