using System;
using VortaEngine;

// One row of a drop-down list: a clickable item with a caption. The list writes its position
// and its highlight button when it clones the row from its template.
public class qirnUIDropDownItem : qirnUIControlBase
{
    public qirnLabelMesh caption;
    public qirnUIUpDownHoverButton highlightButton;
    public event Action<qirnUIDropDownItem> OnChosen;
    /// Height of one row in local units, used when the list has no layouts to place rows by.
    public float rowHeight;
    /// The row's position in the list, from 0.
    public int itemIndex;
    // A component keeps its transform for life, and the list places every row on every rebuild:
    // looked up once instead of by a call into the engine each time.
    [NonSerialized] Transform place;

    public Transform Place
    {
        get
        {
            if (ReferenceEquals(place, null))
                place = transform;
            return place;
        }
    }

    public int ItemIndex
    {
        get { return itemIndex; }
        set { itemIndex = value; }
    }

    public string Text
    {
        get { return caption.text; }
        set
        {
            caption.text = value;
            qirnLabelMesh.Commit();
        }
    }

    void OnEnable()
    {
        if (item != null)
            item.OnClick += HandleClick;
    }

    void OnDisable()
    {
        if (item != null)
            item.OnClick -= HandleClick;
    }

    public void HandleClick()
    {
        if (OnChosen != null)
            OnChosen(this);
    }
}
