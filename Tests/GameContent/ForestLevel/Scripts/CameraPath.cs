using VortaEngine;

// Moves its object along a path of poses by frame count: at frame `frames[i]` it stands at
// `positions[i]` turned by `rotations[i]`, and between two listed frames it goes straight from one
// pose to the next (a pose listed twice holds the object still between the two frames). Before the
// first listed frame it stands at the first pose, after the last at the last. Frame counts rather
// than seconds, so a run of N frames ends at the same place on any machine.
public class CameraPath : MonoBehaviour
{
    public int[] frames;
    public Vector3[] positions;
    public Quaternion[] rotations;

    void Start()
    {
        if (frames == null || frames.Length == 0 || positions.Length != frames.Length || rotations.Length != frames.Length)
        {
            Debug.LogErrorMessage("CameraPath: frames, positions and rotations must be lists of one length");
            frames = null;
            return;
        }
        Follow();
    }

    void Update()
    {
        Follow();
    }

    void Follow()
    {
        if (frames == null)
            return;
        int frame = Time.frameCount;
        int last = frames.Length - 1;
        if (frame <= frames[0] || last == 0)
        {
            Place(0, 0, 0.0f);
            return;
        }
        for (int i = 0; i < last; ++i)
        {
            if (frame < frames[i + 1])
            {
                Place(i, i + 1, (float)(frame - frames[i]) / (frames[i + 1] - frames[i]));
                return;
            }
        }
        Place(last, last, 0.0f);
    }

    void Place(int from, int to, float t)
    {
        transform.position = Vector3.Lerp(positions[from], positions[to], t);
        transform.rotation = Quaternion.Slerp(rotations[from], rotations[to], t);
    }
}
