// The engine fills these records; managed code only reads them.
#pragma warning disable 649

using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    public enum TouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
    }

    // One touch of this frame, copied from the host's touch table; the first ten fields of a
    // table slot, in their order. Positions are screen pixels from the bottom-left corner.
    public struct Touch
    {
        private int m_FingerId;
        private Vector2 m_Position;
        private Vector2 m_RawPosition;
        private Vector2 m_PositionDelta;
        private float m_TimeDelta;
        private int m_TapCount;
        private TouchPhase m_Phase;

        public int fingerId { get { return m_FingerId; } }
        public Vector2 position { get { return m_Position; } }
        public Vector2 rawPosition { get { return m_RawPosition; } }
        public Vector2 deltaPosition { get { return m_PositionDelta; } }
        public float deltaTime { get { return m_TimeDelta; } }
        public int tapCount { get { return m_TapCount; } }
        public TouchPhase phase { get { return m_Phase; } }

        // The managed object of the engine object at a native address; null for an address that
        // is no live engine object.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Object Internal_GetPtr(IntPtr pointer);
    }
}
