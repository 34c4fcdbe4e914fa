using System.Collections.Generic;

// Orders triangles of an index list by their index triples, lexicographically: positions i and
// j are the starts of the two triples; the first differing pair answers (first - second).
public sealed class TriangleOrder : IComparer<int>
{
    readonly int[] indices;

    public TriangleOrder(int[] indices)
    {
        this.indices = indices;
    }

    public int Compare(int i, int j)
    {
        return IndexRunCompare(indices, i, j, 3);
    }

    internal static int IndexRunCompare(int[] indices, int i, int j, int length)
    {
        for (int k = 0; k < length; ++k)
        {
            int first = indices[i + k];
            int second = indices[j + k];
            if (first != second)
                return first - second;
        }
        return 0;
    }
}
