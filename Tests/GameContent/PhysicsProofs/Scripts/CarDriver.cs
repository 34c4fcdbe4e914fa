using VortaEngine;

// Lets the car settle on its four wheels, then drives each with `torque` until it has gone
// `distance` along z and brakes with `brake` until it rests. Logs the acceleration measured
// early in the drive beside n torque / (radius mass), and where and how fast it ended.
public class CarDriver : MonoBehaviour
{
    public float torque = 20;
    public float distance = 10;
    public float brake = 1000;
    int step;
    int phase;
    float startZ;
    float early;
    float earlyTime;
    int still;

    void FixedUpdate()
    {
        Rigidbody body = GetComponentGeneric<Rigidbody>();
        WheelCollider[] wheels = GetComponentsInChildrenGeneric<WheelCollider>(false);
        ++step;
        float speed = body.velocity.magnitude;
        if (phase == 0 && step == 100)
        {
            phase = 1;
            startZ = transform.position.z;
            foreach (WheelCollider wheel in wheels)
                wheel.motorTorque = torque;
            ProofLog.Say("car settled height=" + ProofLog.Number(transform.position.y) + " wheels=" + wheels.Length);
        }
        else if (phase == 1)
        {
            if (step == 110)
            {
                early = body.velocity.z;
                earlyTime = Time.time;
            }
            if (step == 160)
            {
                float measured = (body.velocity.z - early) / (Time.time - earlyTime);
                float expected = wheels.Length * torque / (wheels[0].radius * body.mass);
                ProofLog.Say("car accelerated measured=" + ProofLog.Number(measured) + " expected=" + ProofLog.Number(expected));
            }
            if (transform.position.z - startZ >= distance)
            {
                phase = 2;
                foreach (WheelCollider wheel in wheels)
                {
                    wheel.motorTorque = 0;
                    wheel.brakeTorque = brake;
                }
                ProofLog.Say("car braking distance=" + ProofLog.Number(transform.position.z - startZ) + " speed=" +
                             ProofLog.Number(speed));
            }
        }
        else if (phase == 2)
        {
            still = speed < 0.05F ? still + 1 : 0;
            if (still == 25)
            {
                phase = 3;
                ProofLog.Say("car rests distance=" + ProofLog.Number(transform.position.z - startZ) + " speed=" +
                             ProofLog.Number(speed));
            }
        }
    }
}
