using System.Collections;
using System.Runtime.CompilerServices;
using VortaEngine;

/// The music (kind 1) or sound (kind 2) switch: its knob slides between the on and the off
/// position, and stands off from the first frame while the stored volume is 0.
public class VolumeToggle : MonoBehaviour
{
    public bool isOn = true;
    public float onX = GameDesignData.Session.Motion.toggleOnX;
    /// 1 music, 2 sound.
    public int kind;
    public bool musicOn = true;
    public bool soundOn = true;
    public float delay;
    public float startTime;

    void Start()
    {
        delay = 0.1F;
        startTime = Time.time + delay;
        FollowStoredVolume();
        StartCoroutineFromEnumerator(Slide());
    }

    // Never inlined, so that the engine calls this short per-frame body directly, as it does
    // longer ones, with its frame kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    void Update()
    {
        FollowStoredVolume();
    }

    void FollowStoredVolume()
    {
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        if (store == null)
            return;
        float off = GameDesignData.Session.Motion.toggleOffX;
        Vector3 at = transform.localPosition;
        if (kind == 1 && store.Volume2 != null && store.Volume2.Value == 0)
        {
            transform.localPosition = new Vector3(off, 100, at.z);
            onX = off;
            isOn = musicOn = false;
        }
        else if (kind == 2 && store.Volume1 != null && store.Volume1.Value == 0)
        {
            transform.localPosition = new Vector3(off, 24, at.z);
            onX = off;
            isOn = soundOn = false;
        }
    }

    /// Steps the knob toward its end position once a frame and snaps it there.
    IEnumerator Slide()
    {
        while (Time.time < startTime)
            yield return null;
        while (true)
        {
            float target = isOn ? GameDesignData.Session.Motion.toggleOnX : GameDesignData.Session.Motion.toggleOffX;
            Vector3 at = transform.localPosition;
            float step = GameDesignData.Session.Motion.toggleSpeed * Time.deltaTime;
            float x = System.Math.Abs(target - at.x) <= step ? target : at.x + System.Math.Sign(target - at.x) * step;
            transform.localPosition = new Vector3(x, at.y, at.z);
            yield return null;
        }
    }
}
