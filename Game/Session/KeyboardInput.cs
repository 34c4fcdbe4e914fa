using VortaEngine;

/// Holds the on-screen keyboard through which the rename dialog reads a typed name.
public class KeyboardInput : MonoBehaviour
{
    /// The open on-screen keyboard, or null.
    public static TouchScreenKeyboard keyboard;
    /// The last text read from the keyboard.
    public static string text = "";
    /// Set once the keyboard was opened.
    public static bool opened;

    /// The last text read once the keyboard was opened, else "".
    public static string GetText()
    {
        return opened ? text ?? "" : "";
    }

    public static void Open()
    {
        opened = true;
        keyboard = TouchScreenKeyboard.OpenSimple(text ?? "", TouchScreenKeyboardType.Default);
    }

    void Update()
    {
        if (keyboard != null)
            text = keyboard.text ?? "";
    }
}
