using VortaEngine;

// Trails a moving body in its own plane and zooms out while the body is fast.
public class qirnDemoFollowCamera : MonoBehaviour
{
    /// Found on the same game object at start-up.
    public qirnScreenCamera screenCamera;
    public Transform followTarget;
    /// Units per second towards the target.
    public float moveSpeed = 1.0f;
    /// Body speed (units per second) at and below which the zoom factor is 1.
    public float zoomSpeedLow = 20.0f;
    /// Body speed (units per second) at and above which the zoom factor is zoomAtHighSpeed.
    public float zoomSpeedHigh = 40.0f;
    public float zoomAtHighSpeed = 0.6f;

    void Start()
    {
        screenCamera = GetComponentGeneric<qirnScreenCamera>();
    }

    void Update()
    {
        if (followTarget == null)
            return;
        Vector3 own = transform.position;
        Vector3 goal = Vector3.MoveTowards(own, followTarget.position, moveSpeed * Time.deltaTime);
        goal.z = own.z;
        transform.position = goal;

        Rigidbody body = followTarget.rigidbody;
        if (body == null || screenCamera == null)
            return;
        float speed = body.velocity.magnitude;
        float t = Mathf.ClampToUnit((speed - zoomSpeedLow) / (zoomSpeedHigh - zoomSpeedLow));
        float zoomGoal = Mathf.Lerp(1, zoomAtHighSpeed, t);
        screenCamera.Zoom = Mathf.MoveTowards(screenCamera.zoom, zoomGoal, 0.2f * Time.deltaTime);
    }
}
