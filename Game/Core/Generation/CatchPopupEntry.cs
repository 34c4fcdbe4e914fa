using VortaEngine;

/// A fish kind whose catch popup is shown larger, and its scale.
[System.Serializable]
public class CatchPopupEntry
{
    public Fish fishPrefab;
    public float scale = 1.0F;
}
