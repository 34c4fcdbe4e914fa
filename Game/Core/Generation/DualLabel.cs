using VortaEngine;

// A text shown by two labels at once (a face and its twin behind it, say a shadow): both carry
// the same text, the face's colour gives the alpha, and both are committed together. A missing
// label is skipped, so a popup whose prefab lost one of them still shows the other.
public class DualLabel : MonoBehaviour
{
    /// The face label: its text and its colour's alpha are the pair's.
    public qirnLabelMesh label;
    /// The twin: takes the text and the alpha, keeping its own rgb.
    public qirnLabelMesh twinLabel;

    /// The face label's text ("" without one); setting it sets both labels.
    public string Text
    {
        get { return label != null ? label.text : ""; }
        set
        {
            if (label != null)
                label.text = value;
            if (twinLabel != null)
                twinLabel.text = value;
        }
    }

    /// The face colour's alpha (1 without a face label); setting it keeps every rgb and sets the
    /// alpha of the face's colour and second colour and of the twin's colour.
    public float Alpha
    {
        get { return label != null ? label.color.a : 1.0F; }
        set
        {
            if (label != null)
            {
                label.color = WithAlpha(label.color, value);
                label.color2 = WithAlpha(label.color2, value);
            }
            if (twinLabel != null)
                twinLabel.color = WithAlpha(twinLabel.color, value);
        }
    }

    /// Rebuilds both labels' meshes now.
    public void Commit()
    {
        if (label != null)
            label.DoCommit();
        if (twinLabel != null)
            twinLabel.DoCommit();
    }

    static Color WithAlpha(Color colour, float alpha)
    {
        colour.a = alpha;
        return colour;
    }
}
