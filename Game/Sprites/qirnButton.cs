using System;
using System.Collections;
using VortaEngine;

// A self-contained push button for a sprite: it polls touches or the mouse itself, hit-tests
// its own collider through a camera, swaps the sprite between down, up and pressed images,
// scales itself with a short real-time tween, plays sounds, raises its events and can send a
// message on a click. It needs no UI pointer manager.
public class qirnButton : MonoBehaviour
{
    const string kDefaultDownSprite = "button_down";
    const string kDefaultUpSprite = "button_up";
    const int kMouseFinger = -1;
    const float kPressRayLength = 100000000.0f;
    // Layer 2 never blocks a press.
    const int kBlockingLayers = ~(1 << 2);

    public Camera hitCamera;
    public string downSpriteName = kDefaultDownSprite;
    public string upSpriteName = kDefaultUpSprite;
    public string pressedSpriteName = kDefaultUpSprite;
    public AudioClip downSound;
    public AudioClip upSound;
    public AudioClip pressedSound;
    public GameObject clickReceiver;
    public string clickMessageName = "";
    public qirnBaseSprite sprite;
    public int downSpriteId = -1;
    public int upSpriteId = -1;
    public int pressedSpriteId = -1;
    public bool pressed;
    public float heldScale = 1.1f;
    // Real seconds, so that the button still animates while the game's time scale is 0.
    public float tweenSeconds = 0.05f;
    public float holdDelay = 0.3f;

    // Pressed and on re-entering the button.
    public event Action<qirnButton> ButtonDown;
    // On leaving the button and on a click.
    public event Action<qirnButton> ButtonUp;
    // Every frame the pointer is held over the button.
    public event Action<qirnButton> ButtonHeld;
    // A click: released over the button.
    public event Action<qirnButton> ButtonPressed;

    public void UpdateSpriteIds()
    {
        downSpriteId = SpriteIdOf(downSpriteName);
        upSpriteId = SpriteIdOf(upSpriteName);
        pressedSpriteId = SpriteIdOf(pressedSpriteName);
    }

    int SpriteIdOf(string spriteName)
    {
        return string.IsNullOrEmpty(spriteName) ? -1 : sprite.IndexOfSprite(spriteName);
    }

    public void PlaySound(AudioClip clip)
    {
        AudioSource source = audio;
        if (source != null && clip != null)
            source.PlayOneShotFullVolume(clip);
    }

    // Real time is measured from the routine's own start, not read from the engine's 32-bit
    // time since start-up, which after days of uptime resolves only tens of milliseconds: a
    // 0.05 s tween would jump in one frame.
    public IEnumerator ScaleTo(Vector3 baseScale, float fromFactor, float toFactor)
    {
        System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
        float elapsed = 0;
        while (elapsed < tweenSeconds)
        {
            transform.localScale = baseScale * Mathf.Lerp(fromFactor, toFactor, Mathf.ClampToUnit(elapsed / tweenSeconds));
            yield return null;
            elapsed = (float)watch.Elapsed.TotalSeconds;
        }
        transform.localScale = baseScale * toFactor;
    }

    public static IEnumerator WaitRealtime(float seconds)
    {
        System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
        while (watch.Elapsed.TotalSeconds < seconds)
            yield return null;
    }

    void ShowSprite(int id)
    {
        if (id != -1 && sprite != null)
            sprite.spriteId = id;
    }

    static void Raise(Action<qirnButton> handlers, qirnButton button)
    {
        if (handlers != null)
            handlers(button);
    }

    // Where the pointer that pressed is now, and whether it is still held.
    bool FindPointer(int fingerId, out Vector3 position)
    {
        position = Vector3.zero;
        if (fingerId == kMouseFinger)
        {
            position = Input.mousePosition;
            return Input.GetMouseButton(0);
        }
        for (int i = 0; i < Input.touchCount; ++i)
        {
            Touch touch = Input.GetTouch(i);
            if (touch.fingerId != fingerId)
                continue;
            position = touch.position;
            return touch.phase != TouchPhase.Ended && touch.phase != TouchPhase.Canceled;
        }
        return false;
    }

    bool PointerOver(Vector3 position)
    {
        RaycastHit hit;
        return collider.Raycast(hitCamera.ScreenPointToRay(position), out hit, float.PositiveInfinity);
    }

    public IEnumerator PressRoutine(int fingerId)
    {
        pressed = true;
        bool over = true;
        Vector3 baseScale = transform.localScale;
        if (heldScale != 1)
            yield return StartCoroutineFromEnumerator(ScaleTo(baseScale, 1, heldScale));
        PlaySound(downSound);
        ShowSprite(downSpriteId);
        Raise(ButtonDown, this);

        Vector3 position;
        while (FindPointer(fingerId, out position))
        {
            bool hit = PointerOver(position);
            if (over && !hit)
            {
                if (heldScale != 1)
                    yield return StartCoroutineFromEnumerator(ScaleTo(baseScale, heldScale, 1));
                PlaySound(upSound);
                ShowSprite(upSpriteId);
                Raise(ButtonUp, this);
                over = false;
            }
            else if (!over && hit)
            {
                if (heldScale != 1)
                    yield return StartCoroutineFromEnumerator(ScaleTo(baseScale, 1, heldScale));
                PlaySound(downSound);
                ShowSprite(downSpriteId);
                Raise(ButtonDown, this);
                over = true;
            }
            if (over)
                Raise(ButtonHeld, this);
            yield return null;
        }

        if (over)
        {
            if (heldScale != 1)
                yield return StartCoroutineFromEnumerator(ScaleTo(baseScale, heldScale, 1));
            PlaySound(pressedSound);
            ShowSprite(pressedSpriteId);
            if (clickReceiver != null)
                clickReceiver.SendMessage(clickMessageName, null, SendMessageOptions.ReceiverRequired);
            Raise(ButtonUp, this);
            Raise(ButtonPressed, this);
            if (gameObject.activeInHierarchy)
                yield return StartCoroutineFromEnumerator(WaitRealtime(holdDelay));
            ShowSprite(upSpriteId);
        }
        pressed = false;
    }

    // A press starts on the button's own collider, when nothing on a layer other than 2 lies
    // in front of it.
    bool StartsPress(Vector3 screenPosition)
    {
        Ray ray = hitCamera.ScreenPointToRay(screenPosition);
        RaycastHit hit;
        if (!collider.Raycast(ray, out hit, kPressRayLength))
            return false;
        return !Physics.Raycast(ray.origin, ray.direction, hit.distance - 0.01f, kBlockingLayers);
    }

    void Start()
    {
        if (hitCamera == null)
            hitCamera = FindCamera();
        if (hitCamera == null)
            Debug.LogErrorMessage("The button " + gameObject.name + " finds no camera to hit-test through; it stays idle");
        sprite = GetComponent(typeof(qirnBaseSprite)) as qirnBaseSprite;
        if (sprite != null)
            UpdateSpriteIds();
        if (collider == null)
        {
            BoxCollider box = gameObject.AddComponentOfType(typeof(BoxCollider)) as BoxCollider;
            Vector3 size = box.size;
            box.size = new Vector3(size.x, size.y, 0.2f);
        }
        if ((downSound != null || upSound != null || pressedSound != null) && audio == null)
        {
            AudioSource source = gameObject.AddComponentOfType(typeof(AudioSource)) as AudioSource;
            source.playOnAwake = false;
        }
    }

    // The nearest camera up the hierarchy (this object included), else the primary screen
    // camera's, else the main camera.
    Camera FindCamera()
    {
        for (Transform t = transform; t != null; t = t.parent)
        {
            Camera own = t.camera as Camera;
            if (own != null)
                return own;
        }
        qirnScreenCamera screen = qirnScreenCamera.Instance;
        if (screen != null && screen.ScreenCamera != null)
            return screen.ScreenCamera;
        return Camera.main;
    }

    void Update()
    {
        if (pressed || hitCamera == null || collider == null)
            return;
        if (Input.multiTouchEnabled)
            for (int i = 0; i < Input.touchCount; ++i)
            {
                Touch touch = Input.GetTouch(i);
                if (touch.phase == TouchPhase.Began && StartsPress(touch.position))
                {
                    StartCoroutineFromEnumerator(PressRoutine(touch.fingerId));
                    return;
                }
            }
        if (Input.GetMouseButtonDown(0) && StartsPress(Input.mousePosition))
            StartCoroutineFromEnumerator(PressRoutine(kMouseFinger));
    }

    void OnEnable()
    {
        pressed = false;
    }

    void OnDisable()
    {
        pressed = false;
    }
}
