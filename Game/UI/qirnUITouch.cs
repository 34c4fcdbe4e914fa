using VortaEngine;

// One touch as the pointer manager hands it to the items: a value, copied on every hand-over.
public struct qirnUITouch
{
    // The finger id of touches made from the mouse.
    public const int MouseTouchId = 9999;

    private TouchPhase m_Phase;
    private int m_FingerId;
    private Vector2 m_Position;
    private Vector2 m_DeltaPosition;
    private float m_DeltaTime;

    public qirnUITouch(TouchPhase phase, int fingerId, Vector2 position, Vector2 deltaPosition, float deltaTime)
    {
        m_Phase = phase;
        m_FingerId = fingerId;
        m_Position = position;
        m_DeltaPosition = deltaPosition;
        m_DeltaTime = deltaTime;
    }

    // Phase values the engine reports beyond the known four are carried unchanged.
    public static qirnUITouch FromTouch(Touch touch)
    {
        return new qirnUITouch(touch.phase, touch.fingerId, touch.position, touch.deltaPosition, touch.deltaTime);
    }

    public TouchPhase phase { get { return m_Phase; } set { m_Phase = value; } }
    public int fingerId { get { return m_FingerId; } set { m_FingerId = value; } }
    // Screen pixels, origin at the bottom left.
    public Vector2 position { get { return m_Position; } set { m_Position = value; } }
    public Vector2 deltaPosition { get { return m_DeltaPosition; } set { m_DeltaPosition = value; } }
    // Seconds.
    public float deltaTime { get { return m_DeltaTime; } set { m_DeltaTime = value; } }

    // The five values in field order; ';' apart, since the vectors' own text holds commas.
    public override string ToString()
    {
        return (int)m_Phase + ";" + m_FingerId + ";" + m_Position + ";" + m_DeltaPosition + ";" + m_DeltaTime;
    }
}
