using VortaEngine;

/// Turns its object about its own z axis at a steady rate.
public class Spinner : MonoBehaviour
{
    Transform ownTransform;
    /// Degrees per second; negative turns clockwise.
    public float speed = 180;

    void Start()
    {
        ownTransform = transform;
    }

    void Update()
    {
        // The transform turns by radians.
        ownTransform.RotateAroundLocal(new Vector3(0, 0, 1), speed * 0.017453292F * Time.deltaTime);
    }
}
