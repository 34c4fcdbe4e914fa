using VortaEngine;

/// Moves its object at a constant velocity in its own axes.
public class ConstantMover : MonoBehaviour
{
    /// units/s, in the object's own axes
    public Vector3 velocity = new Vector3(0, 1, 0);

    void Update()
    {
        transform.TranslateSelf(velocity * Time.deltaTime);
    }

    public void Main()
    {
    }
}
