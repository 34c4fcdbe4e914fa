using System.Runtime.InteropServices;

namespace VortaEngine
{
    // One key of a float curve, laid out as the native key so that key arrays are copied byte
    // for byte (16 bytes a key).
    [StructLayout(LayoutKind.Sequential)]
    public struct Keyframe
    {
        private float m_Time;
        private float m_Value;
        private float m_InTangent;
        private float m_OutTangent;

        public Keyframe(float time, float value)
        {
            m_Time = time;
            m_Value = value;
            m_InTangent = 0.0f;
            m_OutTangent = 0.0f;
        }

        public Keyframe(float time, float value, float inSlope, float outSlope)
        {
            m_Time = time;
            m_Value = value;
            m_InTangent = inSlope;
            m_OutTangent = outSlope;
        }

        public float time { get { return m_Time; } set { m_Time = value; } }
        public float value { get { return m_Value; } set { m_Value = value; } }
        public float inSlope { get { return m_InTangent; } set { m_InTangent = value; } }
        public float outSlope { get { return m_OutTangent; } set { m_OutTangent = value; } }

        // Kept for scripts that set it; keys carry no tangent mode.
        public int tangentMode { get { return 0; } set { } }
    }
}
