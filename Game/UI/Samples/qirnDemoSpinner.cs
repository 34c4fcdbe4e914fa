using VortaEngine;

// Turns its object about its own y axis; three named messages set the speed.
public class qirnDemoSpinner : MonoBehaviour
{
    /// Degrees per second.
    public float spinSpeed;

    void Update()
    {
        transform.RotateAxisSelf(new Vector3(0, 1, 0), spinSpeed * Time.deltaTime);
    }

    public void SpinPlus()
    {
        spinSpeed = 4;
    }

    public void SpinMinus()
    {
        spinSpeed = -4;
    }

    public void SpinStop()
    {
        spinSpeed = 0;
    }
}
