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
    // A component keeps its transform for life; each engine lookup costs a call into the engine.
    [NonSerialized] Transform ownTransform;

    protected Transform Own
    {
        get
        {
            if (ReferenceEquals(ownTransform, null))
                ownTransform = transform;
            return ownTransform;
        }
    }

    public int ItemCount
    {
        get { return layoutItems.Count; }
    }

    public Vector3 WorldMin
    {
        get { return Own.localToWorldMatrix.MultiplyPoint(cornerMin); }
    }

    public Vector3 WorldMax
    {
        get { return Own.localToWorldMatrix.MultiplyPoint(cornerMax); }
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
            entry.cachedPosition = entry.Target.position;
        cornerMin += dMin;
        cornerMax += dMax;
        Transform own = Own;
        Vector3 topLeft = new Vector3(cornerMin.x, cornerMax.y, 0);
        Matrix4x4 toWorld = own.localToWorldMatrix;
        Matrix4x4 toLocal = own.worldToLocalMatrix;
        Vector3 move = toWorld.MultiplyVector(topLeft);
        own.position += move;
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
        // The move only translates this transform, so its matrices after it are the ones before
        // it shifted by the move; moving the items leaves this transform as it is.
        toWorld.m03 += move.x;
        toWorld.m13 += move.y;
        toWorld.m23 += move.z;
        Vector3 back = toLocal.MultiplyVector(move);
        toLocal.m03 -= back.x;
        toLocal.m13 -= back.y;
        toLocal.m23 -= back.z;
        foreach (qirnUILayoutItem entry in layoutItems)
            MoveItem(entry, dMin, dMax, updateItems, ref toLocal, ref toWorld);
        if (OnBoundsResized != null)
            OnBoundsResized(dMin, dMax);
    }

    // a and b are the changes of the item's minimum and maximum side: they start at minus the
    // item's drift in this reshape, so that an item that follows no edge keeps its world place.
    void MoveItem(qirnUILayoutItem entry, Vector3 dMin, Vector3 dMax, bool updateItems, ref Matrix4x4 toLocal,
                  ref Matrix4x4 toWorld)
    {
        Transform target = entry.Target;
        int kind = entry.Kind;
        Vector3 current = target.position;
        Vector3 drift = toLocal.MultiplyVector(current - entry.cachedPosition);
        Vector3 a = -drift;
        Vector3 b = -drift;
        if (updateItems)
        {
            a.x += entry.followLeft ? dMin.x : entry.followRight ? dMax.x : 0;
            a.y += entry.followBottom ? dMin.y : entry.followTop ? dMax.y : 0;
            b.x += entry.followRight ? dMax.x : entry.followLeft ? dMin.x : 0;
            b.y += entry.followTop ? dMax.y : entry.followBottom ? dMin.y : 0;
        }
        if (kind != 0)
        {
            // The product of the layout's local-to-world matrix and the item's world-to-local one,
            // in that order, applied as its two factors: the item's matrix first.
            Matrix4x4 itemToLocal = target.worldToLocalMatrix;
            a = toWorld.MultiplyVector(itemToLocal.MultiplyVector(a));
            b = toWorld.MultiplyVector(itemToLocal.MultiplyVector(b));
        }
        if (kind == 1)
            entry.sprite.ResizeBounds(a, b);
        else if (kind == 2)
            entry.maskQuad.ResizeByCorners(a, b);
        else if (kind == 3)
            entry.layout.MoveCorners(a, b, true);
        else
        {
            Vector3 offset = a;
            if (entry.followLeft && entry.followRight)
                offset.x = (a.x + b.x) * 0.5f;
            if (entry.followTop && entry.followBottom)
                offset.y = (a.y + b.y) * 0.5f;
            // Added as it is, in the layout's local units; nothing moved the object since its
            // position was read for the drift.
            target.position = current + offset;
        }
    }

    public void SetWorldBounds(Vector3 worldMin, Vector3 worldMax)
    {
        Matrix4x4 toLocal = Own.worldToLocalMatrix;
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
