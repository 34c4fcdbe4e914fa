using VortaEngine;

// Moves its object to the language's local position.
public class LanguagePositionSwitch : LanguageSwitch
{
    public Vector3[] positions;

    protected override int TableLength { get { return positions != null ? positions.Length : 0; } }

    protected override void ApplyEntry(int index)
    {
        transform.localPosition = positions[index];
    }
}
