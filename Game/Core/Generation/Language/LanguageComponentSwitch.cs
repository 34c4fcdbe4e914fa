using VortaEngine;

// Sets its label's font, text and scale together from the language's entry: a language may need
// another font and size for its words.
public class LanguageComponentSwitch : LanguageSwitch
{
    [System.Serializable]
    public class Entry
    {
        public qirnBitmapFont font;
        public string text = "";
        public Vector3 scale = Vector3.one;
    }

    public Entry[] entries;
    public qirnLabelMesh label;

    protected override int TableLength { get { return entries != null ? entries.Length : 0; } }

    protected override bool FindTarget()
    {
        label = (qirnLabelMesh)GetComponent(typeof(qirnLabelMesh));
        return label != null;
    }

    protected override void ApplyEntry(int index)
    {
        Entry entry = entries[index];
        if (entry == null)
            return;
        if (entry.font != null)
            label.font = entry.font;
        label.text = entry.text ?? "";
        label.scale = entry.scale;
        label.DoCommit();
    }
}
