using System;
using System.Collections.Generic;
using VortaEngine;

// Keeps one child transform per attach point name of its sprite's current definition, placed at
// the point whenever the sprite changes, so that objects parented to the children follow the
// sprite's animation.
public class qirnSpriteAttachPoints : MonoBehaviour
{
    // Found on the same game object when left empty.
    public qirnBaseSprite sprite;
    /// The children, in creation order; made by this behaviour, never destroyed by it.
    public List<Transform> attachTransforms = new List<Transform>();
    public bool switchOffUnmatched;

    // Scratch shared by every instance: entry i marks attachTransforms[i] as matched during one
    // refresh; all entries are clear between refreshes.
    static bool[] usedMarks = new bool[32];

    // Awake runs before the first OnEnable, so the subscription finds the looked-up sprite.
    void Awake()
    {
        if (sprite != null)
            return;
        sprite = GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite;
        if (sprite != null)
            HandleSpriteSwapped(sprite);
    }

    void OnEnable()
    {
        if (sprite != null)
            sprite.SpriteSwapped += HandleSpriteSwapped;
    }

    void OnDisable()
    {
        if (sprite != null)
            sprite.SpriteSwapped -= HandleSpriteSwapped;
    }

    public void HandleSpriteSwapped(qirnBaseSprite changed)
    {
        qirnSpriteDef def = changed.CurrentSprite;
        qirnAttachPoint[] points = def != null && def.attachPoints != null ? def.attachPoints : new qirnAttachPoint[0];
        int n = Math.Max(points.Length, attachTransforms.Count);
        if (usedMarks.Length < n)
            usedMarks = new bool[n];
        try
        {
            foreach (qirnAttachPoint point in points)
                PlacePoint(point);
            if (switchOffUnmatched)
                SwitchUnmatched();
        }
        finally
        {
            Array.Clear(usedMarks, 0, usedMarks.Length);
        }
    }

    // Every live child of the point's name is placed; without one, a new child is made.
    void PlacePoint(qirnAttachPoint point)
    {
        bool matched = false;
        for (int i = 0; i < attachTransforms.Count; ++i)
        {
            Transform child = attachTransforms[i];
            if (child == null || child.gameObject.name != point.name)
                continue;
            usedMarks[i] = true;
            UpdateAttachPointTransform(point, child);
            matched = true;
        }
        if (matched)
            return;
        GameObject made = new GameObject(point.name);
        made.transform.parent = transform;
        UpdateAttachPointTransform(point, made.transform);
        // A growing list can pass the scratch's length taken at the start of the refresh.
        if (usedMarks.Length <= attachTransforms.Count)
            Array.Resize(ref usedMarks, attachTransforms.Count + 1);
        usedMarks[attachTransforms.Count] = true;
        attachTransforms.Add(made.transform);
    }

    void SwitchUnmatched()
    {
        for (int i = 0; i < attachTransforms.Count; ++i)
        {
            Transform child = attachTransforms[i];
            if (child == null)
                continue;
            GameObject target = child.gameObject;
            if (usedMarks[i] && !target.activeSelf)
                target.SetActive(true);
            else if (!usedMarks[i] && target.activeSelf)
                target.SetActive(false);
        }
    }

    // Mirrored sprites turn their points the other way.
    public void UpdateAttachPointTransform(qirnAttachPoint point, Transform child)
    {
        Vector3 s = sprite != null ? sprite.scale : Vector3.one;
        child.localPosition = Vector3.ScaleComponents(point.position, s);
        child.localScale = s;
        child.localEulerAngles = new Vector3(0, 0, point.angle * Mathf.Sign(s.x) * Mathf.Sign(s.y));
    }
}
