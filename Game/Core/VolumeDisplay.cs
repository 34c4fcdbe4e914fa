using System.Collections;
using VortaEngine;

/// Shows one volume bar per screen while the volume changes; the bars go 3 seconds after they
/// appeared (changes meanwhile only move them) and come back with the next change.
public class VolumeDisplay : MonoBehaviour
{
    public VolumeBar barPrefab;
    /// The bars shown, one per screen; null when none is shown.
    public VolumeBar[] bars;

    FishGameManager.VolumeHandler handler;

    void OnEnable()
    {
        handler = OnVolumeChanged;
        FishGameManager.VolumeChanged += handler;
    }

    void OnDisable()
    {
        FishGameManager.VolumeChanged -= handler;
    }

    public void OnVolumeChanged(float volume)
    {
        if (bars != null)
        {
            foreach (VolumeBar bar in bars)
                if (bar != null)
                    bar.SetFraction(volume);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        int screens = manager != null ? manager.FieldCount : 1;
        Rect world = manager != null ? manager.FishArea : GameConstants.ScreenRect;
        bars = new VolumeBar[screens];
        for (int i = 0; i < screens; ++i)
        {
            VolumeBar bar = barPrefab != null ? Instantiate(barPrefab) as VolumeBar
                                              : (VolumeBar)new GameObject("VolumeBar").AddComponentOfType(typeof(VolumeBar));
            bar.transform.parent = transform;
            bar.transform.position = new Vector3(world.x + GameConstants.ScreenRect.width * (0.5F + i), world.y + world.height * 0.5F,
                                                 GameDesignData.Session.volumeBarDepth);
            bar.SetFraction(volume);
            bars[i] = bar;
        }
        StopCoroutine("HideLater");
        StartCoroutineByName("HideLater");
    }

    IEnumerator HideLater()
    {
        yield return new WaitForSeconds(3F);
        if (bars != null)
            foreach (VolumeBar bar in bars)
                if (bar != null)
                    DestroyZeroDelay(bar.gameObject);
        bars = null;
    }
}
