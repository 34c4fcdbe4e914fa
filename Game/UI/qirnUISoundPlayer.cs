using VortaEngine;

// The one player every UI sound goes through: one audio source playing each clip once, scaled
// by the listener volume. Found or made on first use; it lives as long as its game object.
public class qirnUISoundPlayer : MonoBehaviour
{
    const string kObjectName = "UI Sound Player";

    static qirnUISoundPlayer instance;

    public AudioSource audioSource;

    public static qirnUISoundPlayer Instance
    {
        get
        {
            if (instance == null)
            {
                qirnUISoundPlayer found = FindFirstObjectOfType(typeof(qirnUISoundPlayer)) as qirnUISoundPlayer;
                if (found == null)
                    found = new GameObject(kObjectName).AddComponentOfType(typeof(qirnUISoundPlayer)) as qirnUISoundPlayer;
                instance = found;
            }
            return instance;
        }
    }

    public void PlayOnce(AudioClip clip)
    {
        if (clip == null)
            return;
        SetUpSource();
        audioSource.PlayOneShot(clip, AudioListener.volume);
    }

    // A source already on the object keeps its settings; one added here does not play on wake.
    public void SetUpSource()
    {
        if (audioSource != null)
            return;
        audioSource = GetComponent(typeof(AudioSource)) as AudioSource;
        if (audioSource != null)
            return;
        audioSource = gameObject.AddComponentOfType(typeof(AudioSource)) as AudioSource;
        audioSource.playOnAwake = false;
    }

    // Runs when the component is created, also inside Instance's AddComponentOfType. A second
    // player removes itself; its game object stays.
    void Awake()
    {
        if (instance == null)
            instance = this;
        else if (instance != this)
        {
            DestroyZeroDelay(this);
            return;
        }
        SetUpSource();
    }
}
