using VortaEngine;

/// Turns its object at a constant rate about its own axes.
public class ConstantSpinner : MonoBehaviour
{
    /// degrees/s about the object's own x, y and z
    public Vector3 angularVelocity = new Vector3(90, 0, 0);

    void Update()
    {
        transform.RotateEulerSelf(angularVelocity * Time.deltaTime);
    }

    public void Main()
    {
    }
}
