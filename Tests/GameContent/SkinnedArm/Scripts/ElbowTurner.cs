using System.Globalization;
using VortaEngine;

// Bends the elbow it sits on: turns its own transform about z by degreesPerFrame each frame until
// it reaches angle (in degrees), then logs the angle once.
public class ElbowTurner : MonoBehaviour
{
    public float degreesPerFrame = 5;
    public float angle = 90;
    float turned;
    bool told;

    void Update()
    {
        turned = Mathf.Min(angle, turned + degreesPerFrame);
        transform.localRotation = Quaternion.AngleAxis(turned, new Vector3(0, 0, 1));
        if (turned >= angle && !told)
        {
            told = true;
            Debug.LogMessage("SkinnedArm: elbow at " + turned.ToString(CultureInfo.InvariantCulture) + " degrees");
        }
    }
}
