using System.Collections;
using VortaEngine;

/// What the bonus rules' field banners share: a banner made folded flat at a field's centre, its
/// named labels set, unfolded, held for 5 s, folded away and destroyed.
public static class FieldBanner
{
    /// The banner from the prefab at the position's x and y at depth 90, folded flat; null when
    /// there is no prefab.
    public static GameObject Make(GameObject prefab, Vector2 position)
    {
        if (prefab == null)
            return null;
        var banner = VortaEngine.Object.InstantiateAt(prefab, new Vector3(position.x, position.y, GameConstants.Depth90),
                                                      Quaternion.identity) as GameObject;
        if (banner != null)
            banner.transform.localScale = new Vector3(0, 1, 1);
        return banner;
    }

    /// Sets the label on the holder's child of that name and commits it; nothing when either is
    /// missing.
    public static void SetLabel(GameObject holder, string childName, string text)
    {
        Transform child = holder != null ? holder.transform.Find(childName) : null;
        SetLabel(child != null ? (qirnLabelMesh)child.GetComponent(typeof(qirnLabelMesh)) : null, text);
    }

    public static void SetLabel(qirnLabelMesh label, string text)
    {
        if (label == null)
            return;
        label.text = text;
        label.DoCommit();
    }

    /// Unfolds the banner in 0.2 s (ease 22), holds it 5 s, folds it in 0.2 s (ease 0, no loop)
    /// and destroys it 1.1 s later.
    public static IEnumerator Show(GameObject banner)
    {
        if (banner == null)
            yield break;
        TweenDriver.StartScale(banner, TweenDriver.Hash("scale", new Vector3(1, 1, 1), "easecurve", (TweenDriver.EaseCurve)22,
                                                        "duration", 0.2F));
        yield return new WaitForSeconds(5);
        if (banner != null)
            TweenDriver.StartScale(banner, TweenDriver.Hash("scale", new Vector3(0, 1, 1), "easecurve", (TweenDriver.EaseCurve)0,
                                                            "repeatmode", (TweenDriver.RepeatMode)0, "duration", 0.2F));
        yield return new WaitForSeconds(1.1F);
        if (banner != null)
            VortaEngine.Object.DestroyZeroDelay(banner);
    }
}
