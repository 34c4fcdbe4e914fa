using VortaEngine;

// The scene's controls as a user taps them: the text input, typed into through the on-screen
// keyboard, and the drop-down list. Each frame whose state of a control differs from the last one
// reported is one line, and every message a control sends is one line.
public class GameProbe : MonoBehaviour
{
    qirnUITextInput field;
    qirnUIDropDownList choice;
    string reportedField = "", reportedChoice = "";

    void Start()
    {
        field = Object.FindFirstObjectOfType(typeof(qirnUITextInput)) as qirnUITextInput;
        choice = Object.FindFirstObjectOfType(typeof(qirnUIDropDownList)) as qirnUIDropDownList;
    }

    void Update()
    {
        if (field != null)
            Report("field '" + field.Text + "' label '" + field.textLabel.text + "'" +
                   (field.placeholderVisible ? " placeholder '" + field.placeholderLabel.text + "'" : "") +
                   (field.IsSelected ? " editing" : "") + (TouchScreenKeyboard.visible ? ", keyboard open" : ""), ref reportedField);
        if (choice != null)
        {
            string rows = "";
            foreach (qirnUIDropDownItem row in choice.spawnedItems)
                if (row.gameObject.activeInHierarchy)
                    rows += " '" + row.Text + "' at " + row.transform.position.y.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture);
            Report("choice '" + choice.selectionLabel.text + "'" + (choice.isOpen ? " open" + rows : " closed"), ref reportedChoice);
        }
    }

    static void Report(string line, ref string reported)
    {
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

    void SelectionChanged(object argument)
    {
        qirnUIDropDownList sender = argument as qirnUIDropDownList;
        Debug.LogMessage("GameProbe: message SelectionChanged '" + (sender != null ? sender.SelectedEntry : "?") + "'");
    }
}
