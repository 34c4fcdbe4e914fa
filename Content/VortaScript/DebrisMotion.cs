using VortaEngine;

/// Flies its object like a piece of debris: a jittered start velocity and acceleration in its own
/// axes, a velocity that decays with age, and a fall under gravity in world axes.
public class DebrisMotion : MonoBehaviour
{
    /// units/s, own axes
    public Vector3 velocity = new Vector3(0, 1, 0);
    public Vector3 velocityJitter = Vector3.zero;
    /// units/s², own axes
    public Vector3 acceleration = Vector3.zero;
    public Vector3 accelerationJitter = Vector3.zero;
    /// units/s², world up
    public float gravity = -10.0f;
    /// the factor the velocity tends to as age reaches 1 s
    public float decay = 1.0f;
    /// s
    public float age;
    /// units/s: a velocity axis below this stops
    public float stopThreshold = 0.001f;
    /// units/s, world up
    public float fallSpeed;

    void Start()
    {
        for (int i = 0; i < 3; ++i)
            acceleration[i] += Random.value * accelerationJitter[i] - accelerationJitter[i] / 2;
        for (int i = 0; i < 3; ++i)
            velocity[i] += Random.value * velocityJitter[i] - velocityJitter[i] / 2;
    }

    void Update()
    {
        float dt = Time.deltaTime;
        for (int i = 0; i < 3; ++i)
            if (Mathf.Abs(velocity[i]) < stopThreshold)
                velocity[i] = 0;
        velocity += acceleration * dt;
        age += dt;
        for (int i = 0; i < 3; ++i)
            velocity[i] = Mathf.Lerp(velocity[i], velocity[i] * decay, age);
        transform.TranslateSelf(velocity * dt);
        fallSpeed += gravity * dt;
        transform.Translate(new Vector3(0, fallSpeed, 0) * dt, CoordinateSpace.World);
    }

    public void Main()
    {
    }
}
