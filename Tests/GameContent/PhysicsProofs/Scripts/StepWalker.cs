using VortaEngine;

// Walks the controller along +x at `speed` (and a little down, to stay on what it stands on) for
// `frames` frames: onto a step lower than its step offset and against one higher. Logs the height
// it stood at before the first step, on it, and where it stopped.
public class StepWalker : MonoBehaviour
{
    public float speed = 6;
    public int frames = 90;
    int frame;
    float ground = float.NaN;

    void Update()
    {
        if (frame >= frames)
            return;
        CharacterController controller = GetComponentGeneric<CharacterController>();
        float dt = Time.deltaTime;
        controller.Move(new Vector3(speed * dt, -12 * dt, 0));
        ++frame;
        Vector3 at = transform.position;
        if (frame == 10)
            ground = at.y;
        if (frame == frames)
            ProofLog.Say("walker stopped ground=" + ProofLog.Number(ground) + " x=" + ProofLog.Number(at.x) + " y=" +
                         ProofLog.Number(at.y) + " offset=" + ProofLog.Number(controller.stepOffset));
    }
}
