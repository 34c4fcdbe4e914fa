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
    // The transform of gameObj as it was last looked up: a reshape reads the item's place twice,
    // and every engine lookup is a call into the engine. A new gameObj is looked up again.
    [NonSerialized] Transform cachedTransform;
    [NonSerialized] GameObject transformOwner;

    public Transform Target
    {
        get
        {
            if (!ReferenceEquals(transformOwner, gameObj) || ReferenceEquals(cachedTransform, null))
            {
                cachedTransform = gameObj.transform;
                transformOwner = gameObj;
            }
            return cachedTransform;
        }
    }

    // The first kind set, in the order the layout applies them: 1 sprite, 2 mask quad, 3 nested
    // layout, 0 a plain object. A field never set is none without asking the engine; one that is
    // set counts only while its engine object lives.
    public int Kind
    {
        get
        {
            if (!ReferenceEquals(sprite, null) && sprite != null)
                return 1;
            if (!ReferenceEquals(maskQuad, null) && maskQuad != null)
                return 2;
            if (!ReferenceEquals(layout, null) && layout != null)
                return 3;
            return 0;
        }
    }

    public static qirnUILayoutItem NewSizedByLayout()
    {
        qirnUILayoutItem entry = new qirnUILayoutItem();
        entry.sizeFromLayout = true;
        return entry;
    }
}
