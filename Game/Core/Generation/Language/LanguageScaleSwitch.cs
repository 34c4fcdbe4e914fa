using VortaEngine;

// Gives its object the language's local scale.
public class LanguageScaleSwitch : LanguageSwitch
{
    public Vector3[] scales;

    protected override int TableLength { get { return scales != null ? scales.Length : 0; } }

    protected override void ApplyEntry(int index)
    {
        transform.localScale = scales[index];
    }
}
