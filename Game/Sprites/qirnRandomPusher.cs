using VortaEngine;

// Demo: each press of mouse button 0 pushes its rigid body by a force of random components in
// [-power, power], from the engine's seeded generator.
public class qirnRandomPusher : MonoBehaviour
{
    public float power;

    void Update()
    {
        if (!Input.GetMouseButtonDown(0) || rigidbody == null)
            return;
        rigidbody.AddForce(new Vector3(Random.Range(-power, power), Random.Range(-power, power),
                                       Random.Range(-power, power)));
    }
}
