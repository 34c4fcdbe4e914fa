using System;
using VortaEngine;

// One item attached to a UI layout: which kind it is (the first of sprite, mask quad and nested
// layout that is set, else a plain object), the edges it follows and, inside a container, how
// its length along the stacking axis is found.
[Serializable]
public class qirnUILayoutItem
{
    public qirnBaseSprite sprite;
    public qirnUIMaskQuad maskQuad;
    public qirnUILayout layout;
    /// The item's game object, for every kind; the layout reads and moves it, it never owns it.
    public GameObject gameObj;
    public bool followLeft;
    public bool followRight;
    public bool followTop;
    public bool followBottom;
    public bool sizeFromLayout;
    /// Share of a container's free length, in percent; 0 or less means none.
    public float sizePercent = -1;
    public float sizeWeight = 1;
    // Stored with the record so that its data keeps its layout; nothing reads them.
    public int reservedA;
    public int reservedB;
    // Working value of a reshape: the game object's world position before the corners moved.
    [NonSerialized] public Vector3 cachedPosition;

    public static qirnUILayoutItem NewSizedByLayout()
    {
        qirnUILayoutItem entry = new qirnUILayoutItem();
        entry.sizeFromLayout = true;
        return entry;
    }
}
