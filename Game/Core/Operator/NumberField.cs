using System.Collections;
using VortaEngine;

// A bounded number of an operator page: a value outside the field's range wraps round to the
// other end; a held key repeats a step, fixed or a function of the value.
public class NumberField : MonoBehaviour
{
    /// One placeholder, the value.
    public string format = "{0}";
    /// The field's label; the label on the same object when not set.
    public qirnLabelMesh label;
    /// Not read by the field: the page's blinker of it.
    public Blinker blinker;
    public int maximum = 10;
    public int minimum = 1;
    /// Seconds between the steps of a repeat.
    public float repeatInterval = 0.3F;
    public int value;

    const string kRepeatName = "Repeat";

    public int Value { get { return value; } }

    public void SetValue(int v)
    {
        value = v > maximum ? minimum : v < minimum ? maximum : v;
        if (label == null)
            label = (qirnLabelMesh)GetComponent(typeof(qirnLabelMesh));
        OperatorMenuRoot.SetLabel(label, string.Format(format ?? "{0}", value));
    }

    /// Steps by the step every repeat interval until stopped.
    public void StartRepeat(int step)
    {
        StopRepeat();
        StartCoroutine(kRepeatName, (System.Func<int, int>)(v => step));
    }

    /// Steps by the function of the value every repeat interval until stopped.
    public void StartRepeatBy(System.Func<int, int> stepOf)
    {
        StopRepeat();
        StartCoroutine(kRepeatName, stepOf);
    }

    public void StopRepeat()
    {
        StopCoroutine(kRepeatName);
    }

    IEnumerator Repeat(System.Func<int, int> stepOf)
    {
        while (true)
        {
            SetValue(value + stepOf(value));
            OperatorMenuRoot.PlaySound();
            yield return new WaitForSeconds(repeatInterval);
        }
    }
}
