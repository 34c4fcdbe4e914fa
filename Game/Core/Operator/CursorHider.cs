using VortaEngine;

/// Hides the operator menu's highlight cursor while its page is shown.
public class CursorHider : MonoBehaviour
{
    void OnEnable() { SetCursorShown(false); }

    void OnDisable() { SetCursorShown(true); }

    static void SetCursorShown(bool shown)
    {
        OperatorMenuRoot root = OperatorMenuRoot.Instance;
        if (root != null && root.cursor != null)
            root.cursor.gameObject.SetActiveRecursively(shown);
    }
}
