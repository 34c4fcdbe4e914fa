using VortaEngine;

// Demo mover: each enabled axis of the world position swings about its start by amplitude times
// the cosine (or sine) of a phase that advances by speed a second.
public class qirnOscillator : MonoBehaviour
{
    public bool moveX;
    public bool moveY;
    public bool moveZ;
    public bool useCosX;
    public bool useCosY;
    public bool useCosZ;
    public Vector3 amplitude;
    public Vector3 centre;
    public float speed;
    // Radians.
    public float phase;

    void Start()
    {
        centre = transform.position;
    }

    void Update()
    {
        Vector3 p = transform.position;
        float cos = Mathf.Cos(phase), sin = Mathf.Sin(phase);
        if (moveX)
            p.x = centre.x + amplitude.x * (useCosX ? cos : sin);
        if (moveY)
            p.y = centre.y + amplitude.y * (useCosY ? cos : sin);
        if (moveZ)
            p.z = centre.z + amplitude.z * (useCosZ ? cos : sin);
        transform.position = p;
        phase += speed * Time.deltaTime;
    }
}
