using VortaEngine;

// Moves its game object at a constant velocity and reports where it is once per interval of
// game time.
public class Mover : MonoBehaviour
{
    public Vector3 velocity = new Vector3(1.0f, 0.0f, 0.0f);
    public float reportInterval = 1.0f;
    public string label = "Mover";

    private float m_NextReport;

    void Start()
    {
        m_NextReport = reportInterval;
    }

    void Update()
    {
        transform.position += velocity * Time.deltaTime;
        if (Time.time >= m_NextReport)
        {
            m_NextReport += reportInterval;
            Vector3 position = transform.position;
            Debug.LogMessage(string.Format("{0}: t={1:F2} position=({2:F2}, {3:F2}, {4:F2})", label, Time.time,
                                    position.x, position.y, position.z));
        }
    }
}
