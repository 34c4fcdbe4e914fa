using VortaEngine;

// A body the player hops left or right with the arrow keys or a tap on either half of the
// screen. It collects what it touches and counts it on a label that travels with it. A hop
// request is taken only while the body is ready and applied by the next fixed step, which
// starts a new wait of hopInterval seconds.
public class qirnDemoHopper : MonoBehaviour
{
    /// Required: a child of the hopper at start-up, detached then; shows the hint, later the count.
    public qirnLabelMesh countLabel;
    public qirnLabelMesh hintLabel;
    /// The sprite on the same game object, found at start-up.
    public qirnBaseSprite bodySprite;
    /// Offset of countLabel from the hopper, taken at start-up.
    public Vector3 labelOffset;
    public bool started;
    /// Seconds between hops.
    public float hopInterval = 1.0f;
    public float hopForce = 500.0f;
    public float spinTorque = 50.0f;
    /// Objects collected.
    public int pickupCount;
    /// Seconds until the next hop may start; negative means ready.
    public float cooldown;
    /// -1, 0 or 1: the hop requested and not yet applied.
    public float pendingDirection;

    public bool IsReady
    {
        get { return cooldown < 0; }
    }

    void Start()
    {
        bodySprite = GetComponentGeneric<qirnBaseSprite>();
        if (countLabel == null || countLabel.transform.parent != transform)
        {
            Debug.LogErrorMessage("The hopper " + name + " needs its count label as a child: it stays off");
            enabled = false;
            return;
        }
        labelOffset = countLabel.transform.position - transform.position;
        countLabel.transform.parent = null;
        if (hintLabel != null)
        {
            hintLabel.text = GameDesignData.UiSamples.hopperHint;
            qirnLabelMesh.Commit();
        }
        countLabel.text = HasKeyboard(Application.platform) ? GameDesignData.UiSamples.hopperKeysInstruction
                                                            : GameDesignData.UiSamples.hopperTouchInstruction;
        qirnLabelMesh.Commit();
        Application.targetFrameRate = 60;
    }

    // The platforms whose players steer with the arrow keys: the desktop players and editors.
    static bool HasKeyboard(int platform)
    {
        return (platform >= 0 && platform <= 5) || platform == 7;
    }

    void Update()
    {
        cooldown -= Time.deltaTime;
        string spriteName = cooldown < 0 ? GameDesignData.UiSamples.hopperReadySprite : GameDesignData.UiSamples.hopperWaitingSprite;
        if (bodySprite != null && (bodySprite.CurrentSprite == null || bodySprite.CurrentSprite.name != spriteName))
            bodySprite.SetSpriteByName(spriteName);
        if (cooldown < 0)
            TakeRequest();
        countLabel.transform.position = transform.position + labelOffset;
    }

    void TakeRequest()
    {
        float direction = 0;
        if (Input.GetKeyDownByCode(KeyCode.RightArrow))
            direction = 1;
        else if (Input.GetKeyDownByCode(KeyCode.LeftArrow))
            direction = -1;
        int touches = Input.touchCount;
        for (int i = 0; i < touches; ++i)
        {
            Touch touch = Input.GetTouch(i);
            if (touch.phase == TouchPhase.Began)
            {
                // Sign of 0 is 1: a tap exactly at the middle hops right.
                direction = Mathf.Sign(touch.position.x - Screen.width * 0.5f);
                break;
            }
        }
        if (direction == 0)
            return;
        if (!started)
        {
            if (hintLabel != null)
            {
                hintLabel.text = GameDesignData.UiSamples.hopperStartedHint;
                qirnLabelMesh.Commit();
            }
            ShowCount();
            started = true;
        }
        pendingDirection = direction;
    }

    void FixedUpdate()
    {
        if (cooldown >= 0 || pendingDirection == 0)
            return;
        cooldown = hopInterval;
        float dt = Time.deltaTime;
        Rigidbody body = rigidbody;
        if (body != null)
        {
            body.AddForceWithMode(new Vector3(pendingDirection * hopForce, hopForce, 0) * dt, ForceMode.Impulse);
            body.AddTorqueWithMode(new Vector3(0, 0, -pendingDirection * spinTorque) * dt, ForceMode.Impulse);
        }
        Rigidbody2D body2D = rigidbody2D;
        if (body2D != null)
        {
            body2D.AddForce(new Vector2(pendingDirection * hopForce, hopForce) * dt * 50);
            body2D.AddTorque(-pendingDirection * spinTorque * dt * 20);
        }
        pendingDirection = 0;
    }

    void OnTriggerEnter(Collider other)
    {
        Collect(other);
    }

    void OnTriggerEnter2D(Collider2D other)
    {
        Collect(other);
    }

    void Collect(Component pickup)
    {
        Object.DestroyZeroDelay(pickup.gameObject);
        pickupCount++;
        ShowCount();
    }

    void ShowCount()
    {
        countLabel.text = pickupCount.ToString(System.Globalization.CultureInfo.InvariantCulture);
        qirnLabelMesh.Commit();
    }
}
