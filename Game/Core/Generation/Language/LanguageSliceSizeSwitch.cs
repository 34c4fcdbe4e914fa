using VortaEngine;

// Gives its nine-slice sprite the language's dimensions; it takes the language from the change
// itself rather than from the store.
public class LanguageSliceSizeSwitch : LanguageSwitch
{
    public Vector2[] sizes;
    public qirnNineSliceSprite sprite;

    protected override int TableLength { get { return sizes != null ? sizes.Length : 0; } }

    protected override bool FindTarget()
    {
        sprite = (qirnNineSliceSprite)GetComponent(typeof(qirnNineSliceSprite));
        return sprite != null;
    }

    protected override int IndexFor(Language changed)
    {
        return (int)changed;
    }

    protected override void ApplyEntry(int index)
    {
        sprite.dimensions = sizes[index];
    }
}
