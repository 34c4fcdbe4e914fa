using System.Collections;
using VortaEngine;

// A choice among localized options of an operator page, stepping round at both ends; a held key
// repeats the step and tells the change event each time.
public class OptionField : MonoBehaviour
{
    /// Told after each repeated step with its direction (true: next).
    public event System.Action<bool> changed;
    public LocalizedText[] options;
    /// The field's label; the label on the same object when not set.
    public qirnLabelMesh label;
    public float repeatInterval = 0.3F;
    public int index;

    const string kRepeatName = "Repeat";

    public int Index { get { return index; } }

    void OnEnable()
    {
        if (Label() != null && options != null && options.Length > 0)
            Refresh();
    }

    qirnLabelMesh Label()
    {
        if (label == null)
            label = (qirnLabelMesh)GetComponent(typeof(qirnLabelMesh));
        return label;
    }

    public void SetIndex(int i)
    {
        int last = options != null ? options.Length - 1 : -1;
        if (i < 0)
        {
            Debug.LogWarningMessage(gameObject.name + ": option " + i + " is below 0; the first option is shown.");
            i = 0;
        }
        else if (i > last)
        {
            Debug.LogWarningMessage(gameObject.name + ": option " + i + " is past the last (" + last + "); the last option is shown.");
            i = last < 0 ? 0 : last;
        }
        index = i;
        Refresh();
    }

    public void Next()
    {
        int count = options != null ? options.Length : 0;
        if (count > 0)
            index = (index + 1) % count;
        Refresh();
    }

    public void Previous()
    {
        int count = options != null ? options.Length : 0;
        if (count > 0)
            index = index <= 0 ? count - 1 : index - 1;
        Refresh();
    }

    /// Shows the current option's text of the stored language.
    public void Refresh()
    {
        LocalizedText text = options != null && index >= 0 && index < options.Length ? options[index] : null;
        OperatorMenuRoot.SetLabel(Label(), text != null ? text.Get() : "");
    }

    public void StartRepeat(int direction)
    {
        StopRepeat();
        StartCoroutine(kRepeatName, direction > 0);
    }

    public void StopRepeat()
    {
        StopCoroutine(kRepeatName);
    }

    IEnumerator Repeat(bool forward)
    {
        while (true)
        {
            if (forward)
                Next();
            else
                Previous();
            if (changed != null)
                changed(forward);
            OperatorMenuRoot.PlaySound();
            yield return new WaitForSeconds(repeatInterval);
        }
    }
}
