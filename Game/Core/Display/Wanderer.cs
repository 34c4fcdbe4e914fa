using VortaEngine;

/// Moves its object in a straight line and, checked every CheckInterval, turns it back towards
/// the centre of the field once it is outside the fish area shrunk by the margin.
public class Wanderer : MonoBehaviour
{
    Transform ownTransform;
    /// Inset of the inner rectangle from the fish area on every side, world units.
    public float margin = 1;
    /// World units per second.
    public float speed = 1;
    public Rect inner;
    /// Seconds to the next boundary check.
    public float checkTimer;
    /// Unit vector in the field's plane.
    public Vector3 direction;
    /// Seconds between two boundary checks.
    public static float CheckInterval;

    static Wanderer()
    {
        CheckInterval = 0.2F;
    }

    void Awake()
    {
        ownTransform = transform;
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null)
            Debug.LogErrorMessage(name + ": a wanderer needs the game manager's fish area; it turns at the origin");
        Rect area = manager != null ? manager.FishArea : new Rect(0, 0, 0, 0);
        inner = new Rect(area.x + margin, area.y + margin, area.width - 2 * margin, area.height - 2 * margin);
        direction = FlatUnit(Random.onUnitSphere);
    }

    void Update()
    {
        float dt = Time.deltaTime;
        Vector3 position = ownTransform.position + direction * (speed * dt);
        ownTransform.position = position;
        if (checkTimer < 0)
        {
            if (!inner.ContainsPoint(new Vector2(position.x, position.y)))
            {
                Vector3 side = Random.onUnitSphere;
                Vector2 deviation = new Vector2(side.x, side.y).normalized;
                direction = FlatUnit(-position + 0.5F * new Vector3(deviation.x, deviation.y, 0));
            }
            checkTimer = CheckInterval;
        }
        checkTimer -= dt;
    }

    // The vector's direction in the field's plane, as a unit vector.
    static Vector3 FlatUnit(Vector3 v)
    {
        v.z = 0;
        return v.normalized;
    }
}
