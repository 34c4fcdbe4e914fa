using System;
using System.Collections.Generic;
using VortaEngine;

// A resizable rectangle of UI. Its object's origin is the rectangle's top-left corner: the
// rectangle runs from cornerMin (x 0) right and down to cornerMax (y 0), in local units. Moving
// the corners moves the object to keep that so, and every attached item follows the edges it is
// snapped to; listeners of OnBoundsResized grow with it.
public class qirnUILayout : MonoBehaviour
{
    public List<qirnUILayoutItem> layoutItems = new List<qirnUILayoutItem>();
    /// Raised at the end of every reshape with the change of the minimum and maximum corner.
    public event Action<Vector3, Vector3> OnBoundsResized;
    public Vector3 cornerMin = new Vector3(0, -1, 0);
    public Vector3 cornerMax = new Vector3(1, 0, 0);
    // Keeps the object's box collider matched to the rectangle; set by FitToCollider.
    public bool resizesCollider;

    public int ItemCount
    {
        get { return layoutItems.Count; }
    }

    public Vector3 WorldMin
    {
        get { return transform.localToWorldMatrix.MultiplyPoint(cornerMin); }
    }

    public Vector3 WorldMax
    {
        get { return transform.localToWorldMatrix.MultiplyPoint(cornerMax); }
    }

    // The items are in place before anything is drawn or touched, and their own start-up
    // (a mask quad's mesh) has run by now.
    void Start()
    {
        FitToCollider();
    }

    public virtual void MoveCorners(Vector3 dMin, Vector3 dMax, bool updateItems)
    {
        foreach (qirnUILayoutItem entry in layoutItems)
            entry.cachedPosition = entry.gameObj.transform.position;
        cornerMin += dMin;
        cornerMax += dMax;
        Transform own = transform;
        Vector3 topLeft = new Vector3(cornerMin.x, cornerMax.y, 0);
        own.position += own.localToWorldMatrix.MultiplyVector(topLeft);
        cornerMin -= topLeft;
        cornerMax -= topLeft;
        if (resizesCollider)
        {
            BoxCollider box = GetComponent(typeof(BoxCollider)) as BoxCollider;
            if (box != null)
            {
                box.center += (dMin + dMax) * 0.5f - topLeft;
                box.size += dMax - dMin;
            }
        }
        // Moving the items leaves this transform as it is: its matrices are taken once.
        Matrix4x4 toLocal = own.worldToLocalMatrix;
        Matrix4x4 toWorld = own.localToWorldMatrix;
        foreach (qirnUILayoutItem entry in layoutItems)
            MoveItem(entry, dMin, dMax, updateItems, toLocal, toWorld);
        if (OnBoundsResized != null)
            OnBoundsResized(dMin, dMax);
    }

    // a and b are the changes of the item's minimum and maximum side: they start at minus the
    // item's drift in this reshape, so that an item that follows no edge keeps its world place.
    void MoveItem(qirnUILayoutItem entry, Vector3 dMin, Vector3 dMax, bool updateItems, Matrix4x4 toLocal, Matrix4x4 toWorld)
    {
        Transform target = entry.gameObj.transform;
        Vector3 drift = toLocal.MultiplyVector(target.position - entry.cachedPosition);
        Vector3 a = -drift;
        Vector3 b = -drift;
        if (updateItems)
        {
            a.x += entry.followLeft ? dMin.x : entry.followRight ? dMax.x : 0;
            a.y += entry.followBottom ? dMin.y : entry.followTop ? dMax.y : 0;
            b.x += entry.followRight ? dMax.x : entry.followLeft ? dMin.x : 0;
            b.y += entry.followTop ? dMax.y : entry.followBottom ? dMin.y : 0;
        }
        if (entry.sprite != null || entry.maskQuad != null || entry.layout != null)
        {
            Matrix4x4 toItem = toWorld * target.worldToLocalMatrix;
            a = toItem.MultiplyVector(a);
            b = toItem.MultiplyVector(b);
        }
        if (entry.sprite != null)
            entry.sprite.ResizeBounds(a, b);
        else if (entry.maskQuad != null)
            entry.maskQuad.ResizeByCorners(a, b);
        else if (entry.layout != null)
            entry.layout.MoveCorners(a, b, true);
        else
        {
            Vector3 offset = a;
            if (entry.followLeft && entry.followRight)
                offset.x = (a.x + b.x) * 0.5f;
            if (entry.followTop && entry.followBottom)
                offset.y = (a.y + b.y) * 0.5f;
            // Added as it is, in the layout's local units.
            target.position += offset;
        }
    }

    public void SetWorldBounds(Vector3 worldMin, Vector3 worldMax)
    {
        Matrix4x4 toLocal = transform.worldToLocalMatrix;
        MoveCorners(toLocal.MultiplyPoint(worldMin) - cornerMin, toLocal.MultiplyPoint(worldMax) - cornerMax, true);
    }

    public void Relayout()
    {
        MoveCorners(Vector3.zero, Vector3.zero, true);
    }

    // Takes the rectangle from the object's box collider, leaving the children and the collider
    // where they were in the world; later reshapes keep the collider matched.
    public void FitToCollider()
    {
        BoxCollider box = collider as BoxCollider;
        if (box == null)
            return;
        Bounds bounds = box.bounds;
        Transform own = transform;
        Matrix4x4 toLocal = own.worldToLocalMatrix;
        Vector3 before = own.position;
        MoveCorners(toLocal.MultiplyPoint(bounds.min) - cornerMin, toLocal.MultiplyPoint(bounds.max) - cornerMax, true);
        Vector3 moved = toLocal.MultiplyVector(own.position - before);
        for (int i = 0; i < own.childCount; ++i)
        {
            Transform child = own.GetChild(i);
            child.localPosition -= moved;
        }
        box.center -= moved;
        resizesCollider = true;
    }
}
