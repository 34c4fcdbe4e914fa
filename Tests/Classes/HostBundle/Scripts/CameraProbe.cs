using System.Globalization;
using VortaEngine;

// Reports, one "CameraProbe:" line each, what its game object's camera tells scripts of the
// screen in Awake, Start and the first Update: the screen's size, the camera's pixel size and
// aspect, and the world point under the screen's top-right corner 10 units ahead.
public class CameraProbe : MonoBehaviour
{
    private int m_Updates;

    static string Number(float value)
    {
        return value.ToString("0.###", CultureInfo.InvariantCulture);
    }

    void Report(string when)
    {
        Camera camera = GetComponentGeneric<Camera>();
        Vector3 corner = camera.ScreenToWorldPoint(new Vector3(Screen.width, Screen.height, 10));
        Debug.LogMessage("CameraProbe: " + when + " screen " + Screen.width + "x" + Screen.height + " camera " +
                         Number(camera.pixelWidth) + "x" + Number(camera.pixelHeight) + " aspect " + Number(camera.aspect) +
                         " corner " + Number(corner.x) + "," + Number(corner.y));
    }

    void Awake()
    {
        Report("awake");
    }

    void Start()
    {
        Report("start");
    }

    void Update()
    {
        if (++m_Updates == 1)
            Report("update 1");
    }
}
