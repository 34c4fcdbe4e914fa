using VortaEngine;

// Stacks child layouts in a row (left to right) or a column (top to bottom) with margins and
// spacing. The free length goes first to children sized by their own layout and to percentages,
// each a share of what the children before it left, then to the weighted children by weight.
public class qirnUIStackLayout : qirnUIContainerLayout
{
    public bool horizontal;
    public bool stretchAcross = true;
    /// Margin on each side: x left and right, y top and bottom.
    public Vector2 margin;
    public float spacing;

    public override void ArrangeItems()
    {
        int n = layoutItems.Count;
        if (n == 0)
            return;
        float width = (cornerMax.x - cornerMin.x) - 2 * margin.x;
        float height = (cornerMax.y - cornerMin.y) - 2 * margin.y;
        float free = (horizontal ? width : height) - spacing * (n - 1);
        float[] sizes = ShareOut(free);
        innerSize = horizontal
            ? new Vector2(2 * margin.x + spacing * (n - 1), cornerMax.y - cornerMin.y)
            : new Vector2(cornerMax.x - cornerMin.x, 2 * margin.y + spacing * (n - 1));
        Matrix4x4 toWorld = Own.localToWorldMatrix;
        float offset = 0;
        for (int i = 0; i < n; ++i)
        {
            qirnUILayout child = layoutItems[i].layout;
            float crossMin, crossMax;
            CrossExtent(child, out crossMin, out crossMax);
            Vector3 min, max;
            if (horizontal)
            {
                float x0 = cornerMin.x + margin.x + offset;
                min = new Vector3(x0, crossMin, 0);
                max = new Vector3(x0 + sizes[i], crossMax, 0);
                innerSize.x += sizes[i];
            }
            else
            {
                float y1 = cornerMax.y - margin.y - offset;
                min = new Vector3(crossMin, y1 - sizes[i], 0);
                max = new Vector3(crossMax, y1, 0);
                innerSize.y += sizes[i];
            }
            child.SetWorldBounds(toWorld.MultiplyPoint(min), toWorld.MultiplyPoint(max));
            offset += sizes[i] + spacing;
        }
    }

    float[] ShareOut(float free)
    {
        int n = layoutItems.Count;
        float[] sizes = new float[n];
        float remaining = free;
        float fractionLeft = 1;
        float weightSum = 0;
        for (int i = 0; i < n; ++i)
        {
            qirnUILayoutItem entry = layoutItems[i];
            if (entry.sizeFromLayout)
            {
                qirnUILayout child = entry.layout;
                sizes[i] = horizontal ? child.cornerMax.x - child.cornerMin.x : child.cornerMax.y - child.cornerMin.y;
                remaining -= sizes[i];
            }
            else if (entry.sizePercent > 0)
            {
                float share = fractionLeft * entry.sizePercent / 100;
                sizes[i] = free * share;
                remaining -= sizes[i];
                fractionLeft -= share;
            }
            else
                weightSum += entry.sizeWeight;
        }
        // Weighted children that weigh nothing in total get nothing, rather than 0/0.
        if (weightSum == 0)
            return sizes;
        for (int i = 0; i < n; ++i)
        {
            qirnUILayoutItem entry = layoutItems[i];
            if (!entry.sizeFromLayout && !(entry.sizePercent > 0))
                sizes[i] = remaining * entry.sizeWeight / weightSum;
        }
        return sizes;
    }

    void CrossExtent(qirnUILayout child, out float crossMin, out float crossMax)
    {
        if (stretchAcross)
        {
            crossMin = horizontal ? cornerMin.y + margin.y : cornerMin.x + margin.x;
            crossMax = horizontal ? cornerMax.y - margin.y : cornerMax.x - margin.x;
            return;
        }
        Matrix4x4 toContainer = child.transform.localToWorldMatrix * transform.worldToLocalMatrix;
        Vector3 min = toContainer.MultiplyPoint(child.cornerMin);
        Vector3 max = toContainer.MultiplyPoint(child.cornerMax);
        crossMin = horizontal ? min.y : min.x;
        crossMax = horizontal ? max.y : max.x;
    }
}
