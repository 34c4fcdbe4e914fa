using System;
using VortaEngine;

// Scrolls a content object inside a fixed view along one axis. The position runs from 0 (start)
// to 1 (end) and moves the content by that fraction of the length by which it exceeds the view.
// Swipes on the background item (with elastic overshoot, coasting and a spring back), the wheel
// over the background, an attached scrollbar and code move it. The per-frame step is on the
// pointer manager only from a press on the background until the motion has settled.
public class qirnUIScrollableArea : MonoBehaviour
{
    public enum ScrollAxis
    {
        Horizontal = 0,
        Vertical = 1,
    }

    // Pointer travel along the axis, in local units, after which a press becomes a swipe.
    const float kSwipeThreshold = 0.02f;
    // Speed below which coasting and the spring back stop, as a fraction of the view.
    const float kRestFraction = 0.001f;
    const float kSpringSmoothTime = 0.05f;
    const float kCoastGain = 20;
    const float kCoastDecay = 2.5f;
    // Position change of one wheel event without a scrollbar.
    const float kWheelStep = 0.1f;
    // Length taken when the content has no mesh to measure, as a fraction of the view.
    const float kUnmeasuredFraction = 0.9f;

    public GameObject contentRoot;
    public qirnUIScrollbar scrollbar;
    public qirnUIItem backgroundItem;
    public qirnUILayout viewLayout;
    public qirnUIContainerLayout contentLayout;
    public string scrollMessage = "";
    public event Action<qirnUIScrollableArea> OnScrollMoved;
    /// Lengths along the axis, in the area's local units.
    public float contentSize = 1.0f;
    public float viewSize = 1.0f;
    public ScrollAxis scrollAxis = ScrollAxis.Vertical;
    public bool swipeEnabled = true;
    public bool wheelEnabled = true;
    public bool pressed;
    public bool wheelSubscribed;
    public Vector3 pressStartLocal;
    public Vector3 contentStartOffset;
    public Vector3 contentTargetOffset;
    public bool moving;
    public Vector3 lastPressLocal;
    /// Pointer movement along the axis per tracked frame; the coasting speed after release.
    public float swipeVelocity;
    public float returnVelocity;
    public float position;

    public static readonly Vector3[] unitBoxCorners = {
        new Vector3(-1, -1, -1), new Vector3(1, -1, -1), new Vector3(-1, 1, -1), new Vector3(1, 1, -1),
        new Vector3(-1, -1, 1), new Vector3(1, -1, 1), new Vector3(-1, 1, 1), new Vector3(1, 1, 1),
    };

    public float ContentSize
    {
        get { return contentSize; }
        set { ResizeLengths(contentSize, value, viewSize, viewSize); }
    }

    public float ViewSize
    {
        get { return viewSize; }
        set { ResizeLengths(contentSize, contentSize, viewSize, value); }
    }

    public float Position
    {
        get { return Mathf.ClampToUnit(position); }
        set
        {
            float x = Mathf.Clamp(value, 0, 1);
            if (x != position)
            {
                position = x;
                if (OnScrollMoved != null)
                    OnScrollMoved(this);
                if (pressed || moving)
                {
                    DetachStepMotion();
                    pressed = false;
                    moving = false;
                }
                SendScrollMessage();
            }
            if (scrollbar != null)
                scrollbar.SetValueNoEvent(position);
            ApplyPosition();
        }
    }

    public void SetPositionSilently(float value)
    {
        position = Mathf.Clamp(value, 0, 1);
        if (scrollbar != null)
            scrollbar.SetValueNoEvent(position);
        ApplyPosition();
    }

    /// The content object's local position with x negated: a larger component along the axis
    /// brings content further right or further down into view.
    public Vector3 ContentOffset
    {
        get { return Vector3.ScaleComponents(contentRoot.transform.localPosition, new Vector3(-1, 1, 1)); }
        set { contentRoot.transform.localPosition = Vector3.ScaleComponents(value, new Vector3(-1, 1, 1)); }
    }

    public GameObject MessageTarget
    {
        get { return backgroundItem != null ? backgroundItem.messageTarget : null; }
        set
        {
            if (backgroundItem != null && backgroundItem.messageTarget != value)
                backgroundItem.messageTarget = value;
        }
    }

    public qirnUILayout ViewLayout
    {
        get { return viewLayout; }
        set
        {
            if (value == viewLayout)
                return;
            if (viewLayout != null)
                viewLayout.OnBoundsResized -= HandleViewReshaped;
            viewLayout = value;
            if (viewLayout != null)
                viewLayout.OnBoundsResized += HandleViewReshaped;
        }
    }

    public qirnUIContainerLayout ContentLayout
    {
        get { return contentLayout; }
        set
        {
            if (value == contentLayout)
                return;
            if (contentLayout != null)
                contentLayout.OnContentChanged -= HandleContentChanged;
            contentLayout = value;
            if (contentLayout != null)
                contentLayout.OnContentChanged += HandleContentChanged;
        }
    }

    float Range
    {
        get { return contentSize - viewSize; }
    }

    public void ApplyPosition()
    {
        Vector3 offset = ContentOffset;
        float d = Range * Position;
        if (d < 0)
            d = 0;
        if (scrollAxis == ScrollAxis.Horizontal)
            offset.x = d;
        else
            offset.y = d;
        ContentOffset = offset;
    }

    // Keeps the scrolled distance and re-expresses it for the new range; a zero range gives 0.
    public void ResizeLengths(float oldContent, float newContent, float oldView, float newView)
    {
        float newRange = newContent - newView;
        float p = newRange != 0 ? (oldContent - oldView) * Position / newRange : 0;
        contentSize = newContent;
        viewSize = newView;
        RefreshScrollbarVisibility();
        Position = p;
    }

    public void RefreshScrollbarVisibility()
    {
        bool needed = viewSize < contentSize;
        if (scrollbar != null && scrollbar.gameObject.activeSelf != needed)
            qirnUIControlBase.SetObjectActive(scrollbar.gameObject, needed);
    }

    public void SendScrollMessage()
    {
        GameObject target = MessageTarget;
        if (target != null && !string.IsNullOrEmpty(scrollMessage))
            target.SendMessage(scrollMessage, this, (SendMessageOptions)0);
    }

    // The item's last touch on the item's plane; without a UI camera for its layer (the manager
    // logs it) the item's own position, so that the pointer seems not to move.
    public Vector3 PointerWorldPosition(qirnUIItem touched)
    {
        Vector3 itemPosition = touched.transform.position;
        Camera uiCamera = qirnUIPointerManager.Instance.GetUICameraForLayer(touched.gameObject);
        if (uiCamera == null)
            return itemPosition;
        Vector2 screen = touched.lastTouch.position;
        Vector3 world = uiCamera.ScreenToWorldPoint(new Vector3(screen.x, screen.y, itemPosition.z - uiCamera.transform.position.z));
        world.z = itemPosition.z;
        return world;
    }

    void Start()
    {
        RefreshScrollbarVisibility();
    }

    void OnEnable()
    {
        if (scrollbar != null)
            scrollbar.OnScrolled += HandleScrollbarMoved;
        if (backgroundItem != null)
        {
            backgroundItem.OnDown += HandleBackgroundDown;
            backgroundItem.OnRelease += HandleBackgroundRelease;
            backgroundItem.OnHoverOver += HandleHoverOver;
            backgroundItem.OnHoverOut += HandleHoverOut;
        }
        if (viewLayout != null)
            viewLayout.OnBoundsResized += HandleViewReshaped;
        if (contentLayout != null)
            contentLayout.OnContentChanged += HandleContentChanged;
    }

    // Leaves the pointer manager only if one exists: disabling never creates one.
    void OnDisable()
    {
        if (scrollbar != null)
            scrollbar.OnScrolled -= HandleScrollbarMoved;
        if (backgroundItem != null)
        {
            backgroundItem.OnDown -= HandleBackgroundDown;
            backgroundItem.OnRelease -= HandleBackgroundRelease;
            backgroundItem.OnHoverOver -= HandleHoverOver;
            backgroundItem.OnHoverOut -= HandleHoverOut;
        }
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (wheelSubscribed)
        {
            if (manager != null)
                manager.OnScrollWheel -= HandleWheel;
            wheelSubscribed = false;
        }
        if (pressed || moving)
        {
            DetachStepMotion();
            pressed = false;
            moving = false;
        }
        if (viewLayout != null)
            viewLayout.OnBoundsResized -= HandleViewReshaped;
        if (contentLayout != null)
            contentLayout.OnContentChanged -= HandleContentChanged;
        swipeVelocity = 0;
    }

    void DetachStepMotion()
    {
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (manager != null)
            manager.AfterInput -= StepMotion;
    }

    public void HandleBackgroundDown()
    {
        if (!swipeEnabled || !(viewSize < contentSize))
            return;
        if (!pressed && !moving)
            qirnUIPointerManager.Instance.AfterInput += StepMotion;
        pressStartLocal = transform.InverseTransformPoint(PointerWorldPosition(backgroundItem));
        lastPressLocal = pressStartLocal;
        contentStartOffset = ContentOffset;
        contentTargetOffset = contentStartOffset;
        pressed = true;
        swipeVelocity = 0;
    }

    // A press that never became a swipe ends here; a swipe keeps its step for the coasting.
    public void HandleBackgroundRelease()
    {
        if (!swipeEnabled)
            return;
        if (pressed && !moving)
            DetachStepMotion();
        pressed = false;
    }

    public void TrackPointer()
    {
        Vector3 local = transform.InverseTransformPoint(PointerWorldPosition(backgroundItem));
        Vector3 delta = local - pressStartLocal;
        delta.x = -delta.x;
        float move;
        if (scrollAxis == ScrollAxis.Horizontal)
        {
            move = delta.x;
            swipeVelocity = -(local.x - lastPressLocal.x);
        }
        else
        {
            move = delta.y;
            swipeVelocity = local.y - lastPressLocal.y;
        }
        if (!moving && Mathf.Abs(move) > kSwipeThreshold)
        {
            moving = true;
            qirnUIPointerManager.Instance.CancelPressesBelow(backgroundItem);
        }
        if (!moving)
            return;
        Vector3 target = contentStartOffset + delta;
        Vector3 current = ContentOffset;
        target.z = current.z;
        if (scrollAxis == ScrollAxis.Horizontal)
            target.y = current.y;
        else
            target.x = current.x;
        contentTargetOffset = target;
        lastPressLocal = local;
    }

    public void StepMotion()
    {
        // A layout may shrink the view mid-swipe: without a range or a view there is nothing to
        // scroll, and going on would divide by zero.
        if (!(Range > 0) || !(viewSize > 0))
        {
            Position = 0;
            DetachStepMotion();
            pressed = false;
            moving = false;
            swipeVelocity = 0;
            returnVelocity = 0;
            return;
        }
        if (pressed)
            TrackPointer();
        if (!moving)
            return;
        bool horizontal = scrollAxis == ScrollAxis.Horizontal;
        float p = horizontal ? contentTargetOffset.x : contentTargetOffset.y;
        float lo = 0, hi = Range;
        if (pressed)
            p = Overshoot(p, lo, hi);
        else if (!Settle(ref p, lo, hi))
            return;
        if (horizontal)
            contentTargetOffset.x = p;
        else
            contentTargetOffset.y = p;
        float moved = p / Range;
        if (moved != position)
        {
            position = moved;
            ContentOffset = contentTargetOffset;
            if (OnScrollMoved != null)
                OnScrollMoved(this);
            SendScrollMessage();
        }
        if (scrollbar != null)
        {
            Vector3 offset = ContentOffset;
            scrollbar.SetValueNoEvent((horizontal ? offset.x : offset.y) / Range);
        }
    }

    // While held beyond either end, the content gives half of each unit of view it is pulled.
    float Overshoot(float p, float lo, float hi)
    {
        if (p < lo)
        {
            p += (-p / viewSize) / 2;
            if (p > lo)
                p = lo;
        }
        else if (p > hi)
        {
            p -= ((p - hi) / viewSize) / 2;
            if (p < hi)
                p = hi;
        }
        return p;
    }

    // After release: spring back into range, or coast with a decaying speed; false once the
    // motion has come to rest (the step is then detached).
    bool Settle(ref float p, float lo, float hi)
    {
        float rest = viewSize * kRestFraction;
        float dt = qirnUIClock.FrameTime;
        if (p < lo || p > hi)
        {
            float goal = p < lo ? lo : hi;
            p = Mathf.SmoothDamp(p, goal, ref returnVelocity, kSpringSmoothTime, float.PositiveInfinity, dt);
            if (Mathf.Abs(returnVelocity) < rest)
            {
                p = goal;
                returnVelocity = 0;
            }
            swipeVelocity = 0;
        }
        else if (swipeVelocity != 0)
        {
            p += swipeVelocity * dt * kCoastGain;
            swipeVelocity = Mathf.Abs(swipeVelocity) > rest ? Mathf.Lerp(swipeVelocity, 0, dt * kCoastDecay) : 0;
        }
        else
        {
            moving = false;
            qirnUIPointerManager.Instance.AfterInput -= StepMotion;
            return false;
        }
        return true;
    }

    public void HandleHoverOver()
    {
        if (!wheelEnabled)
            return;
        if (!wheelSubscribed)
            qirnUIPointerManager.Instance.OnScrollWheel += HandleWheel;
        wheelSubscribed = true;
    }

    public void HandleHoverOut()
    {
        if (!wheelSubscribed)
            return;
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (manager != null)
            manager.OnScrollWheel -= HandleWheel;
        wheelSubscribed = false;
    }

    public void HandleWheel(float value)
    {
        if (value > 0)
        {
            if (scrollbar != null)
                scrollbar.ScrollStepUp();
            else
                Position = Position - kWheelStep;
        }
        else if (value < 0)
        {
            if (scrollbar != null)
                scrollbar.ScrollStepDown();
            else
                Position = Position + kWheelStep;
        }
    }

    // A scrollbar movement ends any swipe; a coasting step whose position did not change is
    // detached too, so that the next press does not attach it a second time.
    public void HandleScrollbarMoved(qirnUIScrollbar moved)
    {
        Position = moved.Value;
        bool wasMoving = moving;
        moving = false;
        if (pressed)
            HandleBackgroundRelease();
        else if (wasMoving)
            DetachStepMotion();
    }

    public void HandleViewReshaped(Vector3 dMin, Vector3 dMax)
    {
        ViewSize = viewSize + (scrollAxis == ScrollAxis.Horizontal ? dMax.x - dMin.x : dMax.y - dMin.y);
    }

    public void HandleContentChanged()
    {
        if (contentLayout != null)
            ContentSize = scrollAxis == ScrollAxis.Horizontal ? contentLayout.innerSize.x : contentLayout.innerSize.y;
    }

    public float MeasureContentSize()
    {
        Vector3 start = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
        Vector3[] minMax = { start, -start };
        Transform root = contentRoot.transform;
        CollectMeshBounds(root.worldToLocalMatrix, minMax, root);
        if (minMax[0] != start && minMax[1] != -start)
        {
            Vector3 min = Vector3.Min(minMax[0], Vector3.zero);
            Vector3 max = Vector3.Max(minMax[1], Vector3.zero);
            return scrollAxis == ScrollAxis.Vertical ? max.y - min.y : max.x - min.x;
        }
        Debug.LogErrorMessage("qirnUIScrollableArea on '" + name + "' found no mesh under '" + contentRoot.name +
                              "' to measure; taking 90% of the view");
        return viewSize * kUnmeasuredFraction;
    }

    public static void CollectMeshBounds(Matrix4x4 rootWorldToLocal, Vector3[] minMax, Transform t)
    {
        MeshFilter filter = t.GetComponent(typeof(MeshFilter)) as MeshFilter;
        if (filter != null && filter.sharedMesh != null)
        {
            Bounds b = filter.sharedMesh.bounds;
            Matrix4x4 m = rootWorldToLocal * t.localToWorldMatrix;
            foreach (Vector3 c in unitBoxCorners)
            {
                Vector3 q = m.MultiplyPoint(b.center + Vector3.ScaleComponents(b.extents, c));
                minMax[0] = Vector3.Min(minMax[0], q);
                minMax[1] = Vector3.Max(minMax[1], q);
            }
        }
        for (int i = 0; i < t.childCount; ++i)
        {
            Transform child = t.GetChild(i);
            if (child.gameObject.activeSelf)
                CollectMeshBounds(rootWorldToLocal, minMax, child);
        }
    }
}
