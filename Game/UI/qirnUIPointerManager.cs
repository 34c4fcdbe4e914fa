using System;
using System.Collections.Generic;
using VortaEngine;
using Object = VortaEngine.Object;

// The one reader of pointer input for the UI. Once per frame it advances the UI clock, gathers
// the frame's touches (or makes one from the mouse), casts a ray through every registered UI
// camera at each touch, highest camera depth first, and drives the hit items: press, touch
// update, release, leave and hover. Single-pointer mode (the default) presses one item at a
// time and hovers with the mouse; multi-touch mode presses up to MaxTouches items at once and
// never hovers.
public class qirnUIPointerManager : MonoBehaviour
{
    public const int MaxTouches = 5;
    const string kObjectName = "UI Pointer Manager";
    const string kScrollWheelAxis = "Mouse ScrollWheel";

    static qirnUIPointerManager s_Instance;
    // Class-wide, so that UI cameras may register before any manager exists.
    static readonly List<qirnUICamera> s_Cameras = new List<qirnUICamera>();
    static DepthDescending s_DepthOrder;

    // Legacy configuration: a camera turned into a UI camera at start-up, with this ray mask.
    public Camera legacyCamera;
    public int legacyCameraMask = -1;
    public bool inputActive = true;
    public bool allowHover = true;
    public bool multiTouchEnabled;
    // Cleared for good once touches are seen, or at creation when allowHover is off.
    [NonSerialized] internal bool hoverActive = true;

    public event Action OnPressBegan;
    public event Action AfterInput;
    public event Action<float> OnScrollWheel;

    readonly List<qirnUICamera> sortedCameras = new List<qirnUICamera>();
    qirnUIItem pressedItem;
    qirnUITouch pressedTouch;
    qirnUIItem hoverItem;
    qirnUITouch beganTouch, heldTouch, currentTouch;
    readonly qirnUITouch[] touches = new qirnUITouch[MaxTouches];
    readonly qirnUIItem[] touchHitItems = new qirnUIItem[MaxTouches];
    int touchCount;
    readonly List<qirnUIItem> pressedItems = new List<qirnUIItem>();
    Vector2 mouseDownPosition;
    qirnUIItem hitItem;
    RaycastHit raycastHit;
    Ray ray;
    // Multi-touch mode: the item under the latest began touch (none when it hit nothing), which
    // PressedItem answers there.
    qirnUIItem latestPressedItem;

    // The manager; one is looked up, or made on its own game object kept across level loads,
    // when there is none.
    public static qirnUIPointerManager Instance
    {
        get
        {
            if (s_Instance != null)
                return s_Instance;
            s_Instance = Object.FindFirstObjectOfType(typeof(qirnUIPointerManager)) as qirnUIPointerManager;
            if (s_Instance == null)
            {
                GameObject holder = new GameObject(kObjectName);
                // Awake stores the new component as the instance.
                holder.AddComponentOfType(typeof(qirnUIPointerManager));
            }
            return s_Instance;
        }
    }

    public static qirnUIPointerManager ExistingInstance { get { return s_Instance; } }

    // Nothing prevents a camera from being listed twice.
    public static void RegisterUICamera(qirnUICamera uiCamera)
    {
        s_Cameras.Add(uiCamera);
    }

    public static void UnregisterUICamera(qirnUICamera uiCamera)
    {
        s_Cameras.Remove(uiCamera);
    }

    // The engine camera of the first registered UI camera whose filtered mask holds the game
    // object's layer; none, with an error, when no camera sees it.
    public Camera GetUICameraForLayer(GameObject target)
    {
        int bit = 1 << target.layer;
        for (int i = 0; i < s_Cameras.Count; ++i)
        {
            qirnUICamera uiCamera = s_Cameras[i];
            if (uiCamera != null && (uiCamera.FilteredMask & bit) != 0)
                return uiCamera.HostCamera;
        }
        Debug.LogErrorMessage("No UI camera sees the layer of " + target.name);
        return null;
    }

    // Turning input off ends what is pressed and hovered at once.
    public bool InputActive
    {
        get { return inputActive; }
        set
        {
            if (inputActive && !value)
            {
                OrderCameras();
                inputActive = false;
                Poll();
                return;
            }
            inputActive = value;
        }
    }

    // Changing the mode while input is on first releases what the old mode pressed.
    public bool MultiTouchEnabled
    {
        get { return multiTouchEnabled; }
        set
        {
            if (value != multiTouchEnabled && inputActive)
            {
                InputActive = false;
                multiTouchEnabled = value;
                InputActive = true;
                return;
            }
            multiTouchEnabled = value;
        }
    }

    public Camera LegacyCamera { get { return legacyCamera; } set { legacyCamera = value; } }

    // The item the latest press went to.
    public qirnUIItem PressedItem { get { return multiTouchEnabled ? latestPressedItem : pressedItem; } }

    // Multi-touch mode: the item under each touch of the latest frame that had that many.
    public qirnUIItem[] TouchHitItems { get { return touchHitItems; } }

    // Ends the presses of the pressed items below item; item's own press stays.
    public void CancelPressesBelow(qirnUIItem item)
    {
        if (multiTouchEnabled)
        {
            for (int i = 0; i < MaxTouches; ++i)
            {
                qirnUIItem slot = touchHitItems[i];
                if (slot != null && item.IsAncestorOf(slot))
                    slot.ExitPress(item);
            }
        }
        else if (pressedItem != null && item.IsAncestorOf(pressedItem))
            pressedItem.ExitPress(item);
    }

    protected virtual void Awake()
    {
        if (s_Instance == null)
        {
            s_Instance = this;
            if (transform.childCount != 0)
                Debug.LogErrorMessage("The pointer manager's game object " + name + " has children: they are kept across level loads with it");
            if (Application.isPlaying)
                Object.DontDestroyOnLoad(gameObject);
        }
        else if (s_Instance != this)
        {
            Debug.LogMessage("A second pointer manager (" + name + ") gives way to the first one");
            if (legacyCamera != null)
            {
                UpgradeLegacyCamera(legacyCamera);
                legacyCamera = null;
            }
            Object.DestroyZeroDelay(this);
            return;
        }
        qirnUIClock.Reset();
        ApplyHoverSetting();
    }

    protected virtual void Start()
    {
        if (legacyCamera != null)
        {
            Debug.LogMessage("The pointer manager's camera " + legacyCamera.name + " becomes a UI camera");
            UpgradeLegacyCamera(legacyCamera);
            legacyCamera = null;
        }
        if (s_Cameras.Count == 0)
            Debug.LogErrorMessage("No UI camera is registered: the pointer manager finds no item");
    }

    protected virtual void Update()
    {
        qirnUIClock.Tick();
        if (!inputActive)
            return;
        OrderCameras();
        Poll();
        if (AfterInput != null)
            AfterInput();
        if (OnScrollWheel != null)
        {
            float wheel = Input.GetAxis(kScrollWheelAxis);
            if (wheel != 0.0f)
                OnScrollWheel(wheel);
        }
    }

    void ApplyHoverSetting()
    {
        if (!allowHover)
            hoverActive = false;
    }

    void UpgradeLegacyCamera(Camera target)
    {
        if (target.GetComponent(typeof(qirnUICamera)) != null)
            return;
        qirnUICamera added = target.gameObject.AddComponentOfType(typeof(qirnUICamera)) as qirnUICamera;
        if (added != null)
            added.rayMask = legacyCameraMask;
    }

    // Highest camera depth first; a comparer object, so that sorting allocates nothing.
    sealed class DepthDescending : IComparer<qirnUICamera>
    {
        public int Compare(qirnUICamera a, qirnUICamera b)
        {
            return b.HostCamera.depth.CompareTo(a.HostCamera.depth);
        }
    }

    void OrderCameras()
    {
        sortedCameras.Clear();
        // A UI camera whose camera has gone since it registered casts no ray.
        for (int i = 0; i < s_Cameras.Count; ++i)
        {
            if (s_Cameras[i] != null && s_Cameras[i].HostCamera != null)
                sortedCameras.Add(s_Cameras[i]);
        }
        if (s_DepthOrder == null)
            s_DepthOrder = new DepthDescending();
        if (sortedCameras.Count > 1)
            sortedCameras.Sort(s_DepthOrder);
    }

    void Poll()
    {
        if (multiTouchEnabled)
            UpdateMultiTouch();
        else
            UpdateSinglePointer();
    }

    // The item on the first collider that a ray through the ordered cameras hits; a hit
    // collider without an item still ends the search.
    qirnUIItem FindItemAt(Vector2 screenPosition)
    {
        for (int i = 0; i < sortedCameras.Count; ++i)
        {
            qirnUICamera uiCamera = sortedCameras[i];
            Camera host = uiCamera.HostCamera;
            ray = host.ScreenPointToRay(new Vector3(screenPosition.x, screenPosition.y, 0));
            if (Physics.RaycastHitMasked(ray, out raycastHit, host.farClipPlane, uiCamera.FilteredMask))
                return raycastHit.collider.GetComponent(typeof(qirnUIItem)) as qirnUIItem;
        }
        return null;
    }

    static Vector2 MousePosition()
    {
        Vector3 mouse = Input.mousePosition;
        return new Vector2(mouse.x, mouse.y);
    }

    static TouchPhase MousePhase(bool wentUp, Vector2 delta)
    {
        if (wentUp)
            return TouchPhase.Ended;
        return delta == Vector2.zero ? TouchPhase.Stationary : TouchPhase.Moved;
    }

    void UpdateSinglePointer()
    {
        beganTouch = heldTouch = currentTouch = new qirnUITouch();
        hitItem = null;
        bool began = false, held = false, anyPress = false;
        if (inputActive)
        {
            int count = Input.touchCount;
            if (count > 0)
            {
                for (int i = 0; i < count; ++i)
                {
                    Touch touch = Input.GetTouch(i);
                    if (touch.phase == TouchPhase.Began)
                    {
                        beganTouch = qirnUITouch.FromTouch(touch);
                        began = anyPress = true;
                    }
                    else if (pressedItem != null && touch.fingerId == pressedTouch.fingerId)
                    {
                        heldTouch = qirnUITouch.FromTouch(touch);
                        held = true;
                    }
                }
                hoverActive = false;
            }
            else if (Input.GetMouseButtonDown(0))
            {
                beganTouch = new qirnUITouch(TouchPhase.Began, qirnUITouch.MouseTouchId, MousePosition(), Vector2.zero, 0);
                began = anyPress = true;
            }
            else if (Input.GetMouseButton(0) || Input.GetMouseButtonUp(0))
            {
                Vector2 mouse = MousePosition();
                Vector2 delta = pressedItem != null ? pressedTouch.position - mouse : Vector2.zero;
                heldTouch = new qirnUITouch(MousePhase(Input.GetMouseButtonUp(0), delta), qirnUITouch.MouseTouchId, mouse, delta,
                                            qirnUIClock.FrameTime);
                held = true;
            }
        }
        if (began)
            currentTouch = beganTouch;
        else if (held)
            currentTouch = heldTouch;

        if (began || held)
        {
            hitItem = FindItemAt(currentTouch.position);
            TouchPhase phase = currentTouch.phase;
            if (phase == TouchPhase.Began)
            {
                if (pressedItem != null)
                {
                    pressedItem.ExitPress(hitItem);
                    if (pressedItem != hitItem)
                    {
                        pressedItem.Release();
                        pressedItem = null;
                    }
                }
                if (hitItem != null)
                    hitItem.Press(currentTouch);
                pressedItem = hitItem;
                pressedTouch = currentTouch;
            }
            else if (phase == TouchPhase.Ended)
            {
                if (pressedItem != null)
                {
                    pressedItem.ExitPress(hitItem);
                    pressedItem.RecordTouch(currentTouch);
                    pressedItem.Release();
                    pressedItem = null;
                }
            }
            else if (pressedItem != null)
            {
                pressedItem.ExitPress(hitItem);
                pressedItem.RecordTouch(currentTouch);
            }
        }
        else if (pressedItem != null)
        {
            // The tracked finger vanished, or the mouse button is up.
            pressedItem.ExitPress(null);
            pressedItem.Release();
            pressedItem = null;
        }

        if (hoverActive)
        {
            if (inputActive)
            {
                bool buttonHeld = Input.GetMouseButton(0);
                if (!began && !held && hitItem == null && !buttonHeld)
                    hitItem = FindItemAt(MousePosition());
                else if (buttonHeld)
                    hitItem = null;
            }
            if (hitItem != null && hitItem.takesHover)
            {
                if (!hitItem.HoverOver(hoverItem) && hoverItem != null)
                    hoverItem.HoverOut(hitItem);
                hoverItem = hitItem;
            }
            else if (hoverItem != null)
                hoverItem.HoverOut(null);
        }

        if (anyPress && OnPressBegan != null)
            OnPressBegan();
    }

    void UpdateMultiTouch()
    {
        touchCount = 0;
        bool anyPress = false;
        if (inputActive)
        {
            int count = Input.touchCount;
            if (count > 0)
            {
                for (int i = 0; i < count && touchCount < MaxTouches; ++i)
                    touches[touchCount++] = qirnUITouch.FromTouch(Input.GetTouch(i));
            }
            else if (Input.GetMouseButtonDown(0))
            {
                mouseDownPosition = MousePosition();
                touches[0] = new qirnUITouch(TouchPhase.Began, qirnUITouch.MouseTouchId, mouseDownPosition, Vector2.zero, 0);
                touchCount = 1;
            }
            else if (Input.GetMouseButton(0) || Input.GetMouseButtonUp(0))
            {
                Vector2 mouse = MousePosition();
                Vector2 delta = mouseDownPosition - mouse;
                touches[0] = new qirnUITouch(MousePhase(Input.GetMouseButtonUp(0), delta), qirnUITouch.MouseTouchId, mouse, delta,
                                             qirnUIClock.FrameTime);
                touchCount = 1;
            }
        }
        for (int i = 0; i < touchCount; ++i)
            touchHitItems[i] = FindItemAt(touches[i].position);

        for (int entry = 0; entry < pressedItems.Count; ++entry)
        {
            qirnUIItem item = pressedItems[entry];
            if (item == null)
                continue;
            int found = -1;
            int finger = item.LastTouch.fingerId;
            for (int i = 0; i < touchCount; ++i)
            {
                if (touches[i].fingerId == finger)
                {
                    found = i;
                    break;
                }
            }
            bool remove = false;
            if (found < 0)
            {
                item.ExitPress(null);
                item.Release();
                remove = true;
            }
            else
            {
                qirnUIItem under = touchHitItems[found];
                TouchPhase phase = touches[found].phase;
                if (phase == TouchPhase.Began)
                {
                    item.ExitPress(under);
                    if (item != under)
                    {
                        item.Release();
                        remove = true;
                    }
                }
                else if (phase == TouchPhase.Ended)
                {
                    item.ExitPress(under);
                    item.RecordTouch(touches[found]);
                    item.Release();
                    remove = true;
                }
                else
                {
                    item.ExitPress(under);
                    item.RecordTouch(touches[found]);
                }
            }
            if (remove)
                pressedItems.RemoveAt(entry--);
        }

        for (int i = 0; i < touchCount; ++i)
        {
            if (touches[i].phase != TouchPhase.Began)
                continue;
            qirnUIItem under = touchHitItems[i];
            if (under != null && under.Press(touches[i]))
                pressedItems.Add(under);
            latestPressedItem = under;
            anyPress = true;
        }

        if (anyPress && OnPressBegan != null)
            OnPressBegan();
    }
}
