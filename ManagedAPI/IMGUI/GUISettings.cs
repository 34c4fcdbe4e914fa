using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The text-editing settings every GUI skin holds.
    [Serializable]
    public sealed class GUISettings
    {
        [SerializeField] private bool m_WordOnDoubleClick = true;
        [SerializeField] private bool m_LineOnTripleClick = true;
        [SerializeField] private Color m_CaretColor = Color.white;
        // Seconds; negative stands for the platform's own rate.
        [SerializeField] private float m_CaretBlinkRate = -1.0f;
        [SerializeField] private Color m_HighlightColor = new Color(0.5f, 0.5f, 1.0f);

        public bool wordOnDoubleClick { get { return m_WordOnDoubleClick; } set { m_WordOnDoubleClick = value; } }
        public bool lineOnTripleClick { get { return m_LineOnTripleClick; } set { m_LineOnTripleClick = value; } }
        public Color caretColor { get { return m_CaretColor; } set { m_CaretColor = value; } }
        public Color highlightColor { get { return m_HighlightColor; } set { m_HighlightColor = value; } }

        // A negative or NaN setting reads as the platform's rate.
        public float caretBlinkRate
        {
            get { return m_CaretBlinkRate >= 0.0f ? m_CaretBlinkRate : Internal_GetCursorFlashSpeed(); }
            set { m_CaretBlinkRate = value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern float Internal_GetCursorFlashSpeed();
    }
}
