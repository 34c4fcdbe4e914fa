// The engine fills these records; managed code only reads them.
#pragma warning disable 649

namespace VortaEngine
{
    // One accelerometer sample: units of standard gravity, and seconds since the one before.
    public struct AccelerationEvent
    {
        private Vector3 m_Acceleration;
        private float m_DeltaTime;

        public Vector3 acceleration { get { return m_Acceleration; } }
        public float deltaTime { get { return m_DeltaTime; } }
    }
}
