using System;
using VortaEngine;

// A layout whose items are child layouts that it arranges itself instead of snapping them to its
// edges: it re-parents them when they are added, detaches them when removed, and re-arranges
// after every reshape.
public abstract class qirnUIContainerLayout : qirnUILayout
{
    /// Raised after every reshape and arrangement.
    public event Action OnContentChanged;
    // Size of the arranged content, written by ArrangeItems.
    public Vector2 innerSize;

    public Vector2 InnerSize
    {
        get { return innerSize; }
    }

    // The items are arranged rather than moved, so the update flag has nothing to say here; the
    // corner shift goes to the world position as it is.
    public override void MoveCorners(Vector3 dMin, Vector3 dMax, bool updateItems)
    {
        cornerMin += dMin;
        cornerMax += dMax;
        Vector3 topLeft = new Vector3(cornerMin.x, cornerMax.y, 0);
        Own.position += topLeft;
        cornerMin -= topLeft;
        cornerMax -= topLeft;
        ArrangeItems();
        if (OnContentChanged != null)
            OnContentChanged();
    }

    public abstract void ArrangeItems();

    /// The container keeps the record in layoutItems and takes the child's transform as a child;
    /// the child stays owned by the scene.
    public void AddLayout(qirnUILayout child, qirnUILayoutItem entry)
    {
        InsertLayout(child, entry, layoutItems.Count);
    }

    public void InsertLayout(qirnUILayout child, qirnUILayoutItem entry, int index)
    {
        entry.layout = child;
        entry.gameObj = child.gameObject;
        layoutItems.Insert(index, entry);
        child.transform.parent = transform;
        Relayout();
    }

    // Detaches the child without destroying it; a child the container does not hold only
    // re-arranges.
    public void RemoveLayout(qirnUILayout child)
    {
        int index = layoutItems.FindIndex(entry => entry.layout == child);
        if (index >= 0)
            layoutItems.RemoveAt(index);
        child.transform.parent = null;
        Relayout();
    }
}
