using VortaEngine;

// Pins the sheet at the two colliders it starts inside, lets it fall over the ball for `frames`
// frames and logs how far the pinned corners strayed from their pins, how deep any vertex went
// into the ball, how low the sheet hangs and how many of its values are not numbers.
public class ClothWatcher : MonoBehaviour
{
    public SphereCollider pinA;
    public SphereCollider pinB;
    public SphereCollider ball;
    public int frames = 180;
    int frame;

    void Start()
    {
        InteractiveCloth cloth = GetComponentGeneric<InteractiveCloth>();
        cloth.AttachToCollider(pinA);
        cloth.AttachToCollider(pinB);
    }

    void Update()
    {
        if (++frame != frames)
            return;
        Vector3[] vertices = GetComponentGeneric<InteractiveCloth>().vertices;
        Vector3 a = pinA.transform.position;
        Vector3 b = pinB.transform.position;
        Vector3 centre = ball.transform.position;
        float pinned = float.MaxValue;
        float pinnedOther = float.MaxValue;
        float deepest = 0;
        float lowest = float.MaxValue;
        int notNumbers = 0;
        foreach (Vector3 v in vertices)
        {
            if (float.IsNaN(v.x) || float.IsNaN(v.y) || float.IsNaN(v.z))
            {
                ++notNumbers;
                continue;
            }
            pinned = Mathf.Min(pinned, (v - a).magnitude);
            pinnedOther = Mathf.Min(pinnedOther, (v - b).magnitude);
            deepest = Mathf.Max(deepest, ball.radius - (v - centre).magnitude);
            lowest = Mathf.Min(lowest, v.y);
        }
        ProofLog.Say("cloth hangs pinned=" + ProofLog.Number(Mathf.Max(pinned, pinnedOther)) + " inside=" +
                     ProofLog.Number(deepest) + " lowest=" + ProofLog.Number(lowest) + " top=" + ProofLog.Number(a.y) +
                     " nan=" + notNumbers + " vertices=" + vertices.Length);
    }
}
