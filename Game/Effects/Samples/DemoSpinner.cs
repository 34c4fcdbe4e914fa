using VortaEngine;

namespace Ovx
{
    // Turns its object steadily: forward about X and backward about Y, each when asked, keeping
    // the object's own angle about Z.
    public class DemoSpinner : MonoBehaviour
    {
        /// Degrees.
        public float AngleX;
        public float AngleY;
        /// Degrees per second.
        public float SpinSpeed = 20.0f;
        public bool SpinX = true;
        public bool SpinY = false;

        void Start()
        {
            Vector3 angles = transform.eulerAngles;
            AngleX = angles.x;
            AngleY = angles.y;
        }

        void Update()
        {
            float step = Time.deltaTime;
            if (SpinX)
                AngleX += step * SpinSpeed;
            if (SpinY)
                AngleY -= step * SpinSpeed;
            transform.rotation = Quaternion.EulerDegrees(AngleX, AngleY, transform.eulerAngles.z);
        }
    }
}
