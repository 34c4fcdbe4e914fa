extern alias GameScripts;

using VortaEngine;
using Design = GameScripts::GameDesignData;

/// Moves its cursor to where the pointer's ray meets the scene and places the current prefab
/// there while button 0 is held; the next-item key and the up and down arrows pick the prefab.
public class PointerPlacer : MonoBehaviour
{
    public GameObject cursor;
    public RaycastHit hit;
    public GameObject[] prefabs;
    public GUIText label;
    /// s: until the next placement
    public float placeCooldown;
    /// s: until the next change of prefab
    public float keyCooldown;
    public int index;

    bool warned;

    void Start()
    {
        ShowIndex();
    }

    void Update()
    {
        float dt = Time.deltaTime;
        if (placeCooldown > 0)
            placeCooldown -= dt;
        if (keyCooldown > 0)
            keyCooldown -= dt;
        int count = prefabs != null ? prefabs.Length : 0;
        if (count == 0 || cursor == null)
        {
            SmallScriptWarnings.Missing(this, count == 0 ? Design.SmallScripts.missingPrefabs : Design.SmallScripts.missingCursor,
                                        ref warned);
            return;
        }
        PlaceAtPointer();
        // Each key step sets the cooldown, so at most one of them acts in a frame.
        if (Input.GetKeyDownByName(Design.SmallScripts.nextItemKeyName) && keyCooldown <= 0)
            StepIndex(1, count);
        if (Input.GetKeyDownByCode(KeyCode.UpArrow) && keyCooldown <= 0)
            StepIndex(1, count);
        if (Input.GetKeyDownByCode(KeyCode.DownArrow) && keyCooldown <= 0)
            StepIndex(-1, count);
    }

    void PlaceAtPointer()
    {
        Camera main = Camera.main;
        if (main == null)
            return;
        Ray ray = main.ScreenPointToRay(Input.mousePosition);
        if (!Physics.RaycastHitInfinite(ray, out hit))
            return;
        cursor.transform.position = hit.point;
        if (!Input.GetMouseButton(0) || placeCooldown > 0)
            return;
        GameObject prefab = index >= 0 && index < prefabs.Length ? prefabs[index] : null;
        if (prefab == null)
        {
            SmallScriptWarnings.Missing(this, Design.SmallScripts.missingPrefabs, ref warned);
            return;
        }
        Object.InstantiateAt(prefab, cursor.transform.position, cursor.transform.rotation);
        placeCooldown = 0.1f;
    }

    void StepIndex(int step, int count)
    {
        index += step;
        if (index >= count)
            index = 0;
        if (index < 0)
            index = count - 1;
        ShowIndex();
        keyCooldown = 0.1f;
    }

    void ShowIndex()
    {
        if (label != null)
            label.text = index.ToString(System.Globalization.CultureInfo.InvariantCulture);
    }

    public void Main()
    {
    }
}
