using System.Collections;
using System.IO;
using VortaEngine;

// While a seat holds key 14 for 3 s, every play field shows a label with the name of the folder
// the game runs from (which tells the cabinets' installations apart); releasing the key takes
// the labels away.
public class KeyHoldLabels : MonoBehaviour
{
    const int kKey = 14;
    const string kShow = "ShowAfterDelay";

    /// The current folder's last part, set by Awake.
    public string text = "";
    public qirnLabelMesh labelPrefab;
    /// One slot per play field; made by Start, filled by ShowAfterDelay.
    public qirnLabelMesh[] labels;

    FishGameManager.SeatKeyHandler handler;

    void Awake()
    {
        text = LastPart(Directory.GetCurrentDirectory());
    }

    /// The path's last part at the platform's separator (a trailing one ignored).
    public static string LastPart(string path)
    {
        if (string.IsNullOrEmpty(path))
            return "";
        string trimmed = path.TrimEnd(Path.DirectorySeparatorChar);
        int at = trimmed.LastIndexOf(Path.DirectorySeparatorChar);
        return at < 0 ? trimmed : trimmed.Substring(at + 1);
    }

    void Start()
    {
        handler = OnKey;
        FishGameManager.SeatKey += handler;
        FishGameManager manager = FishGameManager.Instance;
        int fields = manager != null && manager.FieldCount > 0 ? manager.FieldCount : 1;
        labels = new qirnLabelMesh[fields];
    }

    void OnDestroy()
    {
        if (handler != null)
            FishGameManager.SeatKey -= handler;
    }

    public void OnKey(int seat, int key, bool down)
    {
        if (key != kKey)
            return;
        StopCoroutine(kShow);
        if (down)
        {
            StartCoroutineByName(kShow);
            return;
        }
        if (labels == null)
            return;
        for (int i = 0; i < labels.Length; ++i)
        {
            if (labels[i] != null)
                VortaEngine.Object.DestroyZeroDelay(labels[i].gameObject);
            labels[i] = null;
        }
    }

    IEnumerator ShowAfterDelay()
    {
        yield return new WaitForSeconds(3.0F);
        FishGameManager manager = FishGameManager.Instance;
        Rect world = manager != null ? manager.FishArea : GameConstants.ScreenRect;
        transform.position = new Vector3(world.x + 0.01F, world.y, FishGameManager.NoticeDepth);
        if (labelPrefab == null || labels == null)
            yield break;
        for (int i = 0; i < labels.Length; ++i)
        {
            if (labels[i] != null)
                continue;
            var label = (qirnLabelMesh)VortaEngine.Object.Instantiate(labelPrefab);
            label.text = text;
            label.DoCommit();
            Transform t = label.transform;
            t.parent = transform;
            t.localPosition = new Vector3(world.width * 0.5F * i, 0, 0);
            labels[i] = label;
        }
    }
}
