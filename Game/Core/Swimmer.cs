using VortaEngine;

// Moves one fish every frame: forward along its own x axis at its speed, turning by a requested
// angle with a turn that eases off as it goes and ends once 95 % of the angle is passed; every
// 0.2 s, swimming or not, it reports when the fish is outside the rectangle it may live in.
public class Swimmer : MonoBehaviour
{
    public delegate void RotateStartedHandler(float angle);
    public delegate void OutOfRangeHandler();

    /// The turn in progress.
    public struct RotateData
    {
        /// +1 or -1: the direction of the turn.
        public float sign;
        /// The requested angle's size, degrees.
        public float totalAngle;
        /// The turn ends once it has passed this (95 % of the total).
        public float stopAngle;
        public float turnedAngle;
        /// Degrees turned in the last frame.
        public float step;
    }

    /// Seconds between two checks of the live rectangle.
    public static float CheckInterval = 0.2F;
    const float kStopFraction = 0.95F;

    public RotateStartedHandler RotateStarted;
    public OutOfRangeHandler OutOfRange;
    Transform cachedTransform;
    /// The fish's reach beyond its pivot, world units.
    public float radius = 1.0F;
    public Rect liveRect;
    /// World units per second.
    public float speed = 1.0F;
    /// Peak turn rate, degrees per second.
    public float turnSpeed = 180.0F;
    int state;
    float checkTimer;
    bool turning;
    RotateData rotateData;

    /// 0 stopped, 1 swimming; only a swimming fish moves and turns.
    public int State
    {
        get { return state; }
        set { state = value; }
    }

    internal bool Turning { get { return turning; } }
    internal RotateData Turn { get { return rotateData; } }

    void Awake()
    {
        cachedTransform = transform;
        checkTimer = CheckInterval;
        ComputeLiveRect(GameConstants.OnePointOne);
    }

    public void StartSwim()
    {
        state = 1;
    }

    public void StopSwim()
    {
        state = 0;
    }

    /// Begins a turn by the angle (degrees, positive about +z), replacing one in progress; a
    /// swimmer that is stopped turns once it swims. A turn of 0 is told and ends at once.
    public void Rotate(float angle)
    {
        if (cachedTransform == null)
            cachedTransform = transform;
        turning = true;
        if (RotateStarted != null)
            RotateStarted(angle);
        rotateData.sign = angle >= 0 ? 1 : -1;
        rotateData.totalAngle = Mathf.Abs(angle);
        rotateData.stopAngle = kStopFraction * rotateData.totalAngle;
        rotateData.turnedAngle = 0;
        rotateData.step = 0;
        if (rotateData.totalAngle == 0)
            turning = false;
    }

    /// The world rectangle widened on every side by radius x factor.
    public void ComputeLiveRect(float factor)
    {
        Rect world = WorldRect();
        float margin = radius * factor;
        liveRect = new Rect(world.x - margin, world.y - margin, world.width + 2 * margin, world.height + 2 * margin);
    }

    // The game manager's fish area; one screen's play area while no manager is in the scene.
    static Rect WorldRect()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.FishArea : GameConstants.ScreenRect;
    }

    public bool IsInLiveRect()
    {
        return liveRect.ContainsVector3Point(transform.position);
    }

    public bool IsInWorld()
    {
        return WorldRect().ContainsVector3Point(transform.position);
    }

    /// Copies radius, speed, turn speed and the live rectangle to the other swimmer.
    public void CopyTo(Swimmer other)
    {
        other.radius = radius;
        other.speed = speed;
        other.turnSpeed = turnSpeed;
        other.liveRect = liveRect;
    }

    void Update()
    {
        float dt = Time.deltaTime;
        if (state == 1)
        {
            cachedTransform.position = cachedTransform.position + cachedTransform.rotation * new Vector3(1, 0, 0) * (speed * dt);
            if (turning)
            {
                rotateData.step = turnSpeed * dt * (1 - rotateData.turnedAngle / rotateData.totalAngle);
                // Composed on the right: the turn is about the fish's own axis.
                Quaternion turn = Quaternion.AngleAxis(rotateData.sign * rotateData.step, new Vector3(0, 0, 1));
                cachedTransform.rotation = cachedTransform.rotation * turn;
                rotateData.turnedAngle += rotateData.step;
                if (rotateData.turnedAngle > rotateData.stopAngle)
                    turning = false;
            }
        }
        if (checkTimer < 0)
        {
            if (!IsInLiveRect() && OutOfRange != null)
                OutOfRange();
            checkTimer = CheckInterval;
        }
        checkTimer -= dt;
    }
}
