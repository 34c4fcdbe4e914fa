using System;
using VortaEngine;

// A source asset whose only run-time work is moving its older size settings into its sizing
// record, once.
public class qirnSizedSourceAsset : MonoBehaviour
{
    public const int kCurrentDataVersion = 1;

    public qirnAtlasSizing sizing = qirnAtlasSizing.Default;
    public bool legacyPixelPerfect;
    public int legacyTargetHeight = 640;
    public float legacyOrthoSize = 1.0f;
    public bool enabledForBuild = true;
    public int dataVersion;

    void Awake()
    {
        Upgrade();
    }

    public void Upgrade()
    {
        if (dataVersion >= kCurrentDataVersion)
            return;
        Debug.LogMessage("Upgrading the sized source asset " + name + " from data version " + dataVersion);
        if (dataVersion == 0)
            sizing.SetFromLegacy(legacyPixelPerfect, legacyOrthoSize, legacyTargetHeight);
        dataVersion = kCurrentDataVersion;
    }
}
