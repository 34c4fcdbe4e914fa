using VortaEngine;

// Demo rotator: turns its object in its own space about -x, y and z (each when enabled) by the
// axis's speed in degrees a second.
public class qirnSpinner : MonoBehaviour
{
    public bool spinX;
    public bool spinY;
    public bool spinZ;
    public float speedX;
    public float speedY;
    public float speedZ;

    void Update()
    {
        float dt = Time.deltaTime;
        if (spinX)
            transform.RotateAxisSelf(new Vector3(-1, 0, 0), speedX * dt);
        if (spinY)
            transform.RotateAxisSelf(new Vector3(0, 1, 0), speedY * dt);
        if (spinZ)
            transform.RotateAxisSelf(new Vector3(0, 0, 1), speedZ * dt);
    }
}
