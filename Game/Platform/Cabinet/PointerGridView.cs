using System;
using VortaEngine;

// Makes the cabinet's pointer device visible: its sensor grid as thin lines at depth 20 in this
// object's space, and for each point it reports a short-lived marker labelled with the point in
// sensor units. It sits on the pointer device's object; the grid lines are its children, made
// once.
public class PointerGridView : MonoBehaviour
{
    const float kGridWidth = 3.2f;
    const float kGridHeight = 2.0f;
    const float kGridDepth = 20f;
    const float kLineWidth = 0.0064f;
    const float kMarkerDepth = 1f;
    /// Seconds a marker stays.
    const float kMarkerSeconds = 0.5f;

    /// The marker's template; may carry a text mesh.
    public GameObject markerPrefab;
    SerialPointerDevice device;
    /// The marker shown, made from the prefab by the last point; destroyed here.
    GameObject marker;
    /// Maps viewport points to world space.
    public Camera viewCamera;
    /// Seconds left before the marker goes.
    float markerLife = kMarkerSeconds;
    SerialPointerDevice.PointerHandler handler;

    void Start()
    {
        device = (SerialPointerDevice)gameObject.GetComponent(typeof(SerialPointerDevice));
        if (device == null)
            return;
        handler = OnPoint;
        device.OnPointer += handler;
        int columns = device.Columns, rows = device.Rows;
        float sx = kGridWidth / (columns + 1);
        for (int i = 0; i < columns; ++i)
        {
            float x = sx * i - sx * 0.5f * (columns - 1);
            AddLine(new Vector3(x, kGridHeight / 2, kGridDepth), new Vector3(x, -kGridHeight / 2, kGridDepth));
        }
        float sy = kGridHeight / (rows + 1);
        for (int j = 0; j < rows; ++j)
        {
            float y = sy * j - sy * 0.5f * (rows - 1);
            AddLine(new Vector3(-kGridWidth / 2, y, kGridDepth), new Vector3(kGridWidth / 2, y, kGridDepth));
        }
    }

    void AddLine(Vector3 from, Vector3 to)
    {
        GameObject holder = new GameObject(GameDesignData.Cabinet.pointerGridLineName);
        LineRenderer line = (LineRenderer)holder.AddComponentOfType(typeof(LineRenderer));
        line.useWorldSpace = false;
        line.SetWidth(kLineWidth, kLineWidth);
        line.SetVertexCount(2);
        line.SetPosition(0, from);
        line.SetPosition(1, to);
        holder.transform.parent = transform;
        holder.transform.localPosition = Vector3.zero;
    }

    void OnDestroy()
    {
        if (device != null && handler != null)
            device.OnPointer -= handler;
    }

    /// The point handler joined to the device: x and y in viewport units, 0 to 1.
    public void OnPoint(float x, float y)
    {
        if (viewCamera == null || markerPrefab == null)
            return;
        Vector3 world = viewCamera.ViewportToWorldPoint(new Vector3(x, y, viewCamera.nearClipPlane));
        if (marker != null)
            DestroyZeroDelay(marker);
        marker = (GameObject)Instantiate(markerPrefab);
        TextMesh label = (TextMesh)marker.GetComponent(typeof(TextMesh));
        if (label != null)
            label.text = string.Format(GameDesignData.Cabinet.pointerMarkerFormat,
                                       (int)Math.Round(x * (device.Columns + 1), MidpointRounding.ToEven),
                                       (int)Math.Round(y * (device.Rows + 1), MidpointRounding.ToEven));
        marker.transform.position = new Vector3(world.x, world.y, kMarkerDepth);
        markerLife = kMarkerSeconds;
    }

    void Update()
    {
        markerLife -= Time.deltaTime;
        if (markerLife < 0 && marker != null)
        {
            DestroyZeroDelay(marker);
            marker = null;
        }
    }
}
