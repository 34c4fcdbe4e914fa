using System;
using VortaEngine;

/// Turns the joystick and three buttons into seat 0's key events: one direction key held at a
/// time (0 up, 1 down, 2 left, 3 right), released before another is pressed, and keys 4-6.
public class DirectionPad : MonoBehaviour
{
    public qirnUIItem keyButton4;
    public qirnUIItem keyButton5;
    public qirnUIItem keyButton6;
    public VirtualJoystick joystick;
    /// True while the joystick's own item is pressed (the pad's own field, not the component's
    /// old active flag).
    public new bool active;
    /// The direction key held: 0-3, or 15 for none.
    public int currentKey = kNoKey;

    const int kNoKey = 15;
    Action[] handlers;
    qirnUIItem stick;

    static void Raise(int key, bool down)
    {
        FishGameManager.SeatKeyHandler seatKey = FishGameManager.SeatKey;
        if (seatKey != null)
            seatKey(0, key, down);
    }

    void Start()
    {
        handlers = new Action[] { () => Raise(4, true), () => Raise(4, false), () => Raise(5, true), () => Raise(5, false),
                                  () => Raise(6, true), () => Raise(6, false), () => active = true, Stop };
        Wire(true);
    }

    void OnDestroy()
    {
        Wire(false);
    }

    void Wire(bool on)
    {
        if (handlers == null)
            return;
        qirnUIItem[] keys = { keyButton4, keyButton5, keyButton6 };
        for (int i = 0; i < keys.Length; ++i)
            if (keys[i] != null)
            {
                if (on) { keys[i].OnDown += handlers[2 * i]; keys[i].OnRelease += handlers[2 * i + 1]; }
                else { keys[i].OnDown -= handlers[2 * i]; keys[i].OnRelease -= handlers[2 * i + 1]; }
            }
        if (on)
            stick = joystick != null ? joystick.GetComponent(typeof(qirnUIItem)) as qirnUIItem : null;
        if (stick != null)
        {
            if (on) { stick.OnDown += handlers[6]; stick.OnRelease += handlers[7]; }
            else { stick.OnDown -= handlers[6]; stick.OnRelease -= handlers[7]; }
        }
    }

    public void Stop()
    {
        active = false;
        if (currentKey != kNoKey)
            Raise(currentKey, false);
        currentKey = kNoKey;
    }

    /// The direction key of a knob offset: up within 45 degrees either side of up, then right,
    /// down and left clockwise.
    public static int KeyFor(Vector3 direction)
    {
        Vector3 up = new Vector3(0, 1, 0);
        float a = Vector3.AngleDegrees(up, direction);
        float s = -Math.Sign(Vector3.Dot(Vector3.Cross(up, direction), new Vector3(0, 0, 1)));
        // Straight up or down has no side: its angle is the plain one (a sign of 0 would turn
        // straight down into up).
        if (s == 0)
            s = 1;
        float angle = ((a * s) + 360) % 360;
        if (angle > 315 || angle <= 45)
            return 0;
        if (angle <= 135)
            return 3;
        if (angle <= 225)
            return 1;
        return 2;
    }

    void Update()
    {
        if (!active || joystick == null)
            return;
        // A knob amount that is no number counts as released.
        if (!(joystick.amount > 0.5F))
        {
            if (currentKey != kNoKey)
                Raise(currentKey, false);
            currentKey = kNoKey;
            return;
        }
        int key = KeyFor(joystick.direction);
        if (key == currentKey)
            return;
        if (currentKey != kNoKey)
            Raise(currentKey, false);
        Raise(key, true);
        currentKey = key;
    }
}
