using VortaEngine;

// Pushes the door on its limited hinge with a steady torque about the hinge's axis, one way for
// `steps` fixed steps and then the other, and logs the angle the hinge holds it at each time.
public class DoorPusher : MonoBehaviour
{
    public float torque = 20;
    public int steps = 150;
    int step;

    void FixedUpdate()
    {
        Rigidbody body = GetComponentGeneric<Rigidbody>();
        HingeJoint hinge = GetComponentGeneric<HingeJoint>();
        if (step < 2 * steps)
            body.AddTorque(new Vector3(0, step < steps ? torque : -torque, 0));
        ++step;
        if (step == steps)
            ProofLog.Say("door opened angle=" + ProofLog.Number(hinge.angle) + " limit=" + ProofLog.Number(hinge.limits.max));
        else if (step == 2 * steps)
            ProofLog.Say("door closed angle=" + ProofLog.Number(hinge.angle) + " limit=" + ProofLog.Number(hinge.limits.min));
    }
}
