using VortaEngine;

// The text input of the scene as a user taps it and types into the on-screen keyboard: each frame
// whose field state differs from the last one reported is one line, and every change message
// the field sends is one line.
public class GameProbe : MonoBehaviour
{
    qirnUITextInput field;
    string reported = "";

    void Start()
    {
        field = Object.FindFirstObjectOfType(typeof(qirnUITextInput)) as qirnUITextInput;
    }

    void Update()
    {
        if (field == null)
            return;
        string line = "field '" + field.Text + "' label '" + field.textLabel.text + "'" +
                      (field.placeholderVisible ? " placeholder '" + field.placeholderLabel.text + "'" : "") +
                      (field.IsSelected ? " editing" : "") + (TouchScreenKeyboard.visible ? ", keyboard open" : "");
        if (line == reported)
            return;
        reported = line;
        Debug.LogMessage("GameProbe: " + line);
    }

    void TextChanged(object argument)
    {
        qirnUITextInput sender = argument as qirnUITextInput;
        Debug.LogMessage("GameProbe: message TextChanged '" + (sender != null ? sender.Text : "?") + "'");
    }
}
