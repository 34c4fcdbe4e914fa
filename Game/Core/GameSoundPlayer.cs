using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Plays the game's sound: music from a shuffled playlist on the music source (each pass plays
// every track once), effects on the behaviour's own source. It owns the two volumes, kept in the
// data store, and turns them with the cabinet's volume keys (11 down, 12 up, repeating every
// half second while held).
public class GameSoundPlayer : MonoBehaviour
{
    /// Coin-in and coin-out.
    public AudioClip coinClip;
    /// Bet changes.
    public AudioClip betClip;
    /// Played by the operator pages on key actions.
    public AudioClip menuClip;
    /// Played by the collection bonus.
    public AudioClip bonusClip;
    /// Played as the lucky bonus appears; may be none.
    public AudioClip luckyBonusClip;
    /// Background transition; may be none.
    public AudioClip waveClip;
    /// Bullet explosion, ordinary bullets.
    public AudioClip explodeClip;
    /// Bullet explosion, bullets of level factor 2.
    public AudioClip explodeClip2;
    public AudioClip[] musicClips;
    public AudioSource musicSource;
    /// A drop of small flying coins; may be none.
    public AudioClip smallDropClip;
    /// A drop of big flying coins; may be none.
    public AudioClip bigDropClip;
    /// A killed fish's coin sound by its odds (low, middle, high); may be none.
    public AudioClip[] coinSounds;
    /// Tracks not yet played in the current pass.
    List<AudioClip> playlist;
    AudioSource effectSource;

    const string kMusicLoop = "MusicLoop";
    const string kVolumeRepeat = "VolumeRepeat";
    const int kVolumeDownKey = 11;
    const int kVolumeUpKey = 12;
    const int kMusicPriority = 200;
    const int kEffectPriority = 10;
    /// The game manager's game-over sequence.
    const int kGameOverState = 4;

    FishGameManager.SeatKeyHandler seatKeyHandler;
    FishGameManager.BulletHandler bulletExplodedHandler;

    void Awake()
    {
        seatKeyHandler = OnSeatKey;
        bulletExplodedHandler = OnBulletExploded;
        FishGameManager.SeatKey += seatKeyHandler;
        FishGameManager.BulletExploded += bulletExplodedHandler;
    }

    // The events are class-wide and outlive the scene: a reloaded scene's player joins them anew.
    void OnDestroy()
    {
        FishGameManager.SeatKey -= seatKeyHandler;
        FishGameManager.BulletExploded -= bulletExplodedHandler;
    }

    void Start()
    {
        effectSource = EffectSource();
        playlist = new List<AudioClip>();
        if (musicClips != null)
            playlist.AddRange(musicClips);
        if (musicSource != null)
            musicSource.priority = kMusicPriority;
        effectSource.priority = kEffectPriority;
        GameDataStore store = Store();
        if (store == null)
            return;
        effectSource.volume = store.Volume1.Value;
        if (musicSource != null)
            musicSource.volume = store.Volume2.Value;
    }

    AudioSource EffectSource()
    {
        if (effectSource == null)
        {
            effectSource = (AudioSource)GetComponent(typeof(AudioSource));
            if (effectSource == null)
                effectSource = (AudioSource)gameObject.AddComponentOfType(typeof(AudioSource));
        }
        return effectSource;
    }

    internal int PlaylistCount { get { return playlist == null ? 0 : playlist.Count; } }

    static GameDataStore Store()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.GetDataStore() : null;
    }

    void OnEnable()
    {
        if (musicSource != null)
            musicSource.Stop();
        StopCoroutine(kMusicLoop);
        StartCoroutineByName(kMusicLoop);
    }

    void OnDisable()
    {
        StopCoroutine(kMusicLoop);
        if (musicSource != null)
            musicSource.Stop();
    }

    /// Plays the clip once at full volume scale on the effect source, over earlier ones.
    public void PlayOneShot(AudioClip clip)
    {
        EffectSource().PlayOneShotFullVolume(clip);
    }

    static float Clamp(float volume)
    {
        return volume < 0 ? 0 : volume > 1 ? 1 : volume;
    }

    /// Sets both volumes, clamped to 0..1; nothing happens when both already hold it.
    public void SetVolumes(float volume)
    {
        GameDataStore store = Store();
        if (store == null)
            return;
        float v = Clamp(volume);
        if (v == store.Volume1.Value && v == store.Volume2.Value)
            return;
        store.Volume1.SetDeferred(v);
        store.Volume2.SetDeferred(v);
        EffectSource().volume = v;
        if (musicSource != null)
            musicSource.volume = v;
        RaiseVolumeChanged(v);
    }

    /// Sets the music or the effect volume, clamped to 0..1.
    public void SetVolume(bool music, float volume)
    {
        GameDataStore store = Store();
        if (store == null)
            return;
        float v = Clamp(volume);
        ScrambledPersistentValue<float, float> stored = music ? store.Volume2 : store.Volume1;
        if (v == stored.Value)
            return;
        stored.SetDeferred(v);
        if (!music)
            EffectSource().volume = v;
        else if (musicSource != null)
            musicSource.volume = v;
        RaiseVolumeChanged(v);
    }

    static void RaiseVolumeChanged(float volume)
    {
        if (FishGameManager.VolumeChanged != null)
            FishGameManager.VolumeChanged(volume);
    }

    /// One step is a sixteenth.
    public void ChangeVolumeSteps(int steps)
    {
        GameDataStore store = Store();
        if (store != null)
            SetVolumes(store.Volume1.Value + steps / (float)GameConstants.Sixteen);
    }

    public void OnSeatKey(int seat, int key, bool down)
    {
        if (FishGameManager.GameState == kGameOverState)
            return;
        if (key != kVolumeDownKey && key != kVolumeUpKey)
            return;
        StopCoroutine(kVolumeRepeat);
        if (down)
            StartCoroutine(kVolumeRepeat, key == kVolumeUpKey ? 1 : -1);
    }

    public void OnBulletExploded(Bullet bullet)
    {
        AudioClip clip = bullet != null && bullet.levelFactor == 2 ? explodeClip2 : explodeClip;
        if (clip != null)
            PlayOneShot(clip);
    }

    /// Steps the volume at once and then every half second until the key's release stops it.
    IEnumerator VolumeRepeat(int step)
    {
        while (true)
        {
            ChangeVolumeSteps(step);
            yield return new WaitForSeconds(GameConstants.PointFive);
        }
    }

    // Each pass plays every track once in random order; a track repeats only across two passes.
    IEnumerator MusicLoop()
    {
        yield return null;
        if (musicClips == null || musicClips.Length == 0 || musicSource == null)
        {
            Debug.LogWarningMessage("The game's sound player has no music to play.");
            yield break;
        }
        while (true)
        {
            if (playlist.Count == 0)
                playlist.AddRange(musicClips);
            int index = Random.RangeInt(0, playlist.Count);
            AudioClip clip = playlist[index];
            playlist.RemoveAt(index);
            musicSource.clip = clip;
            musicSource.loop = false;
            musicSource.Play();
            yield return new WaitForSeconds(clip.length);
        }
    }
}
