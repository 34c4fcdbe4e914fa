using System.Collections.Generic;
using VortaEngine;

/// A development stress test: fills the rectangle between two corners with a grid of prefab
/// instances and shakes them a little every frame. Acts only with the design's dev setting.
public class GridStressTest : MonoBehaviour
{
    public GameObject prefab;
    public Transform cornerA;
    public Transform cornerB;
    /// instances asked for; the grid holds rows x columns of them (at most this many)
    public int count = 1000;
    public float spacing = 1.6F;

    /// The grid's instances, made by Start and owned by this object's subtree.
    public readonly List<Transform> instances = new List<Transform>();
    readonly List<Vector3> basePositions = new List<Vector3>();

    /// Rows = floor(sqrt(count)), columns = count / rows; false (0 x 0) for a count below 1.
    public static bool GridSize(int count, out int rows, out int columns)
    {
        rows = 0;
        columns = 0;
        if (count < 1)
            return false;
        rows = (int)System.Math.Floor(System.Math.Sqrt(count));
        // sqrt in doubles can land a hair off for large perfect squares.
        while ((long)rows * rows > count)
            --rows;
        while ((long)(rows + 1) * (rows + 1) <= count)
            ++rows;
        columns = count / rows;
        return true;
    }

    void Start()
    {
        if (!GameDesignData.devSettings)
            return;
        int rows, columns;
        if (prefab == null || cornerA == null || cornerB == null || !GridSize(count, out rows, out columns))
        {
            Debug.LogWarningMessage("GridStressTest: needs a prefab, both corners and a count of at least 1");
            return;
        }
        Vector3 a = cornerA.position;
        Vector3 b = cornerB.position;
        float dx = (b.x - a.x) / columns;
        float dy = (a.y - b.y) / rows;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
            {
                var instance = (GameObject)Object.Instantiate(prefab);
                Transform t = instance.transform;
                t.parent = transform;
                var at = new Vector3(a.x + dx * column, a.y - dy * row, 1);
                t.localPosition = at;
                instances.Add(t);
                basePositions.Add(at);
            }
    }

    void Update()
    {
        if (!GameDesignData.devSettings)
            return;
        float time = Time.time;
        var offset = new Vector3(0.005F * Mathf.Sin(time), 0.005F * Mathf.Cos(time), 0);
        for (int i = 0; i < instances.Count; ++i)
            if (instances[i] != null)
                instances[i].localPosition = basePositions[i] + offset;
    }
}
