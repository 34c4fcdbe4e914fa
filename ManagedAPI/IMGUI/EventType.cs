namespace VortaEngine
{
    // What a GUI event is. Values 9 and 10 are dropped-item events the GUI filters but never
    // makes.
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        Ignore = 11,
        Used = 12,
        CommandCheck = 13,
        CommandRun = 14,
    }

    // Modifier keys held during a GUI event (bit flags).
    [System.Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        Numeric = 16,
        CapsLock = 32,
        FunctionKey = 64,
    }
}
