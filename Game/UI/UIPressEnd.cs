using System;

// The item event that ends a press for the feedback controls: its up, or with the release
// option its release. A control keeps the choice it added with, to remove from the same event.
internal static class UIPressEnd
{
    public static void Add(qirnUIItem item, bool onRelease, Action handler)
    {
        if (onRelease)
            item.OnRelease += handler;
        else
            item.OnUp += handler;
    }

    public static void Remove(qirnUIItem item, bool onRelease, Action handler)
    {
        if (onRelease)
            item.OnRelease -= handler;
        else
            item.OnUp -= handler;
    }
}
