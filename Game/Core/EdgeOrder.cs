using System.Collections.Generic;

// Orders edges of an index list by their index pairs, lexicographically, as TriangleOrder does
// with triples.
public sealed class EdgeOrder : IComparer<int>
{
    readonly int[] indices;

    public EdgeOrder(int[] indices)
    {
        this.indices = indices;
    }

    public int Compare(int i, int j)
    {
        return TriangleOrder.IndexRunCompare(indices, i, j, 2);
    }
}
