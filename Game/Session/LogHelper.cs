using VortaEngine;

/// The front end's one-line log: an ordinary entry in the engine's log.
public static class LogHelper
{
    public static void Write(string message)
    {
        Debug.LogMessage(message);
    }
}
