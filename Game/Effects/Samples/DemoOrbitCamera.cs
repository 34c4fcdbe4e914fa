using VortaEngine;
using Design = GameDesignData.EffectSamples;

namespace Ovx
{
    // A showcase camera the mouse turns about a target, zooms towards it and pans. It stays
    // still while its blocker (a camera shake on the same object) runs, and while the pointer is
    // over the showcase's panel column.
    public class DemoOrbitCamera : MonoBehaviour
    {
        /// The point orbited; made in front of the camera at start-up when null.
        public Transform Target;
        /// The camera shake of the same object, found at start-up; none blocks nothing.
        public Behaviour Blocker;
        public Vector3 TargetOffset = new Vector3(0, 0, 0);
        /// The start distance; replaced by the measured one at start-up.
        public float Distance = 5.0f;
        public float MaxDistance = 20.0f;
        public float MinDistance = 0.6f;
        /// Degrees per second per unit of mouse axis.
        public float OrbitSpeedX = 200;
        public float OrbitSpeedY = 200;
        /// Degrees.
        public int PitchMin = -80;
        public int PitchMax = 80;
        public int ZoomRate = 40;
        public float PanSpeed = 0.3f;
        /// Rotation and distance follow their targets by step x Smoothing per update.
        public float Smoothing = 5.0f;
        /// Degrees.
        public float Yaw = 0;
        public float Pitch = 0;
        public float CurrentDistance = 0;
        public float DesiredDistance = 0;
        public Quaternion CurrentRotation;
        public Quaternion DesiredRotation;
        public Quaternion Rotation;
        public Vector3 Position;

        // The showcase panel's column: the pointer left of it steers the panel, not the camera.
        const float kPanelColumnWidth = 120;
        const int kMiddleButton = 2, kLeftButton = 0;
        // Zooming with the vertical mouse axis goes at an eighth of the wheel's rate.
        const float kDragZoomShare = 0.125f;

        void Start()
        {
            Init();
            Blocker = GetComponent(typeof(CameraShake)) as Behaviour;
        }

        void OnEnable()
        {
            Init();
        }

        public void Init()
        {
            if (Target == null)
            {
                GameObject target = new GameObject(Design.orbitTargetName);
                target.transform.position = transform.position + transform.worldAxisZ * Distance;
                Target = target.transform;
            }
            Distance = Vector3.Distance(transform.position, Target.position);
            CurrentDistance = Distance;
            DesiredDistance = Distance;
            Position = transform.position;
            Rotation = transform.rotation;
            CurrentRotation = Rotation;
            DesiredRotation = Rotation;
            Yaw = Vector3.AngleDegrees(Vector3.axisX, transform.worldAxisX);
            Pitch = Vector3.AngleDegrees(Vector3.axisY, transform.worldAxisY);
        }

        void LateUpdate()
        {
            if ((Blocker != null && Blocker.enabled) || Input.mousePosition.x < kPanelColumnWidth)
                return;
            float step = Time.deltaTime;
            if (Input.GetMouseButton(kMiddleButton) && Input.GetKeyByCode(KeyCode.LeftAlt) && Input.GetKeyByCode(KeyCode.LeftControl))
                DesiredDistance -= Input.GetAxis(Design.orbitVerticalAxis) * step * ZoomRate * kDragZoomShare * Mathf.Abs(DesiredDistance);
            else if (Input.GetMouseButton(kLeftButton))
                Orbit(step);
            else if (Input.GetMouseButton(kMiddleButton))
                Pan();

            DesiredDistance -= Input.GetAxis(Design.orbitWheelAxis) * step * ZoomRate * Mathf.Abs(DesiredDistance);
            DesiredDistance = Mathf.Clamp(DesiredDistance, MinDistance, MaxDistance);
            CurrentDistance = Mathf.Lerp(CurrentDistance, DesiredDistance, step * Smoothing);
            Position = Target.position - (Rotation * Vector3.axisZ * CurrentDistance + TargetOffset);
            transform.position = Position;
        }

        void Orbit(float step)
        {
            Yaw += Input.GetAxis(Design.orbitHorizontalAxis) * OrbitSpeedX * step;
            Pitch -= Input.GetAxis(Design.orbitVerticalAxis) * OrbitSpeedY * step;
            Pitch = ClampAngle(Pitch, PitchMin, PitchMax);
            DesiredRotation = Quaternion.EulerDegrees(Pitch, Yaw, 0);
            CurrentRotation = transform.rotation;
            Rotation = Quaternion.Lerp(CurrentRotation, DesiredRotation, step * Smoothing);
            transform.rotation = Rotation;
        }

        void Pan()
        {
            Target.rotation = transform.rotation;
            Target.Translate(Vector3.axisX * -Input.GetAxis(Design.orbitHorizontalAxis) * PanSpeed, CoordinateSpace.Self);
            Target.Translate(transform.worldAxisY * -Input.GetAxis(Design.orbitVerticalAxis) * PanSpeed, CoordinateSpace.World);
        }

        /// One turn is taken off an angle beyond a full turn either way, then it is clamped.
        public static float ClampAngle(float angle, float min, float max)
        {
            if (angle < -360)
                angle += 360;
            if (angle > 360)
                angle -= 360;
            return Mathf.Clamp(angle, min, max);
        }
    }
}
