using System;
using VortaEngine;

// A scrollbar whose value runs from 0 to 1, shown by a thumb moved along the bar (right or down
// as the value grows) and optionally by a progress meter. A press on the bar jumps the thumb
// under the finger, the thumb drags, the step buttons step once and then repeat while held, and
// the mouse wheel steps while the bar is hovered. A layout it follows lengthens its bar.
public class qirnUIScrollbar : MonoBehaviour
{
    public enum ScrollAxis
    {
        Horizontal = 0,
        Vertical = 1,
    }

    // The fixed step of the buttons and the wheel, before buttonStepScale.
    const float kButtonStep = 0.1f;
    // Real seconds from the press to the first repeated step, and between later ones.
    const double kFirstRepeatDelay = 0.55;
    const double kRepeatInterval = 0.45;

    public qirnUIItem barItem;
    public qirnUIItem thumbItem;
    public Transform thumbVisual;
    public qirnUIItem stepUpItem;
    public qirnUIHoverItem stepUpHover;
    public qirnUIItem stepDownItem;
    public qirnUIHoverItem stepDownHover;
    public qirnUIProgressMeter progressMeter;
    public qirnUILayout layout;
    public string scrollMessage = "";
    public event Action<qirnUIScrollbar> OnScrolled;
    /// Lengths of the bar and the thumb along the axis, in the bar's local units; the thumb
    /// travels their difference.
    public float barSpan;
    public float thumbSpan;
    public float buttonStepScale = 1.0f;
    public bool scrollWheelEnabled = true;
    public ScrollAxis scrollAxis = ScrollAxis.Vertical;
    public bool isDragging;
    public bool isWheelSubscribed;
    public float value;
    public Vector3 dragOffset;
    /// -1 while the up button is held, +1 while the down button is, else 0.
    public int repeatDirection;
    /// Reference of the repetition in the UI clock's real seconds, kept in double precision so
    /// that the steps stay on time after days of uptime.
    public double repeatStartTime;
    /// Steps repeated since the button went down.
    public float repeatCount;

    Action stepUpPressed;
    Action stepDownPressed;

    public float Value
    {
        get { return value; }
        set
        {
            this.value = Mathf.Clamp(value, 0, 1);
            if (OnScrolled != null)
                OnScrolled(this);
            PlaceThumb();
            if (barItem != null && barItem.messageTarget != null && !string.IsNullOrEmpty(scrollMessage))
                barItem.messageTarget.SendMessage(scrollMessage, this, (SendMessageOptions)0);
        }
    }

    public void SetValueNoEvent(float newValue)
    {
        value = Mathf.Clamp(newValue, 0, 1);
        PlaceThumb();
    }

    public GameObject MessageTarget
    {
        get { return barItem != null ? barItem.messageTarget : null; }
        set
        {
            if (barItem != null && barItem.messageTarget != value)
                barItem.messageTarget = value;
        }
    }

    public qirnUILayout Layout
    {
        get { return layout; }
        set
        {
            if (layout != null)
                layout.OnBoundsResized -= OnLayoutResized;
            layout = value;
            if (layout != null)
                layout.OnBoundsResized += OnLayoutResized;
        }
    }

    public float ButtonStep
    {
        get { return kButtonStep; }
    }

    public void ScrollStepUp()
    {
        StepBy(-1);
    }

    public void ScrollStepDown()
    {
        StepBy(1);
    }

    void StepBy(int direction)
    {
        float step = kButtonStep * buttonStepScale;
        Value = scrollAxis == ScrollAxis.Horizontal ? value - step * direction : value + step * direction;
    }

    void Awake()
    {
        if (stepUpItem != null)
            stepUpHover = stepUpItem.GetComponent(typeof(qirnUIHoverItem)) as qirnUIHoverItem;
        if (stepDownItem != null)
            stepDownHover = stepDownItem.GetComponent(typeof(qirnUIHoverItem)) as qirnUIHoverItem;
    }

    void Start()
    {
        PlaceThumb();
    }

    void OnEnable()
    {
        if (stepUpPressed == null)
        {
            stepUpPressed = () => StepPressed(-1);
            stepDownPressed = () => StepPressed(1);
        }
        if (barItem != null)
        {
            barItem.OnDown += BarPressed;
            barItem.OnHoverOver += BarHoverOver;
            barItem.OnHoverOut += BarHoverOut;
        }
        if (thumbItem != null)
        {
            thumbItem.OnDown += ThumbPressed;
            thumbItem.OnRelease += ThumbReleased;
        }
        if (stepUpItem != null)
        {
            stepUpItem.OnDown += stepUpPressed;
            stepUpItem.OnUp += StepReleased;
        }
        if (stepDownItem != null)
        {
            stepDownItem.OnDown += stepDownPressed;
            stepDownItem.OnUp += StepReleased;
        }
        if (layout != null)
            layout.OnBoundsResized += OnLayoutResized;
    }

    // Leaves the pointer manager only if one exists: disabling never creates one.
    void OnDisable()
    {
        if (barItem != null)
        {
            barItem.OnDown -= BarPressed;
            barItem.OnHoverOver -= BarHoverOver;
            barItem.OnHoverOut -= BarHoverOut;
        }
        if (thumbItem != null)
        {
            thumbItem.OnDown -= ThumbPressed;
            thumbItem.OnRelease -= ThumbReleased;
        }
        if (stepUpItem != null)
        {
            stepUpItem.OnDown -= stepUpPressed;
            stepUpItem.OnUp -= StepReleased;
        }
        if (stepDownItem != null)
        {
            stepDownItem.OnDown -= stepDownPressed;
            stepDownItem.OnUp -= StepReleased;
        }
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (isDragging)
        {
            if (manager != null)
                manager.AfterInput -= DragStep;
            isDragging = false;
        }
        if (isWheelSubscribed)
        {
            if (manager != null)
                manager.OnScrollWheel -= WheelScrolled;
            isWheelSubscribed = false;
        }
        if (repeatDirection != 0)
        {
            if (manager != null)
                manager.AfterInput -= RepeatStep;
            repeatDirection = 0;
        }
        if (layout != null)
            layout.OnBoundsResized -= OnLayoutResized;
    }

    void PlaceThumb()
    {
        if (thumbVisual != null)
        {
            Vector3 local = thumbVisual.localPosition;
            float travel = (barSpan - thumbSpan) * value;
            if (scrollAxis == ScrollAxis.Horizontal)
                local.x = travel;
            else
                local.y = -travel;
            thumbVisual.localPosition = local;
        }
        if (progressMeter != null)
            progressMeter.Fraction = value;
    }

    // The item's last touch on the plane of the item; false without a UI camera for the layer.
    bool TouchPoint(qirnUIItem touched, out Vector3 point)
    {
        point = Vector3.zero;
        Camera uiCamera = qirnUIPointerManager.Instance.GetUICameraForLayer(gameObject);
        if (uiCamera == null)
            return false;
        Vector2 screen = touched.lastTouch.position;
        float itemZ = touched.transform.position.z;
        point = uiCamera.ScreenToWorldPoint(new Vector3(screen.x, screen.y, itemZ - uiCamera.transform.position.z));
        point.z = itemZ;
        return true;
    }

    // A bar no longer than its thumb has no travel: the value stays rather than turning NaN.
    void ValueFromPoint(Vector3 point)
    {
        float travel = barSpan - thumbSpan;
        if (thumbVisual == null || !(travel > 0))
            return;
        Vector3 local = thumbVisual.parent != null ? thumbVisual.parent.InverseTransformPoint(point) : point;
        Value = (scrollAxis == ScrollAxis.Horizontal ? local.x : -local.y) / travel;
    }

    void BarPressed()
    {
        Vector3 point;
        if (TouchPoint(barItem, out point))
            ValueFromPoint(point);
    }

    void ThumbPressed()
    {
        if (!isDragging)
        {
            qirnUIPointerManager.Instance.AfterInput += DragStep;
            isDragging = true;
        }
        Vector3 point;
        if (TouchPoint(thumbItem, out point))
        {
            dragOffset = thumbItem.transform.position - point;
            dragOffset.z = 0;
        }
        SetButtonsHovered(true);
    }

    void DragStep()
    {
        Vector3 point;
        if (TouchPoint(thumbItem, out point))
            ValueFromPoint(point + dragOffset);
    }

    void ThumbReleased()
    {
        if (isDragging)
        {
            qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
            if (manager != null)
                manager.AfterInput -= DragStep;
            isDragging = false;
        }
        SetButtonsHovered(false);
    }

    void SetButtonsHovered(bool hovered)
    {
        if (stepUpHover != null)
            stepUpHover.IsHovered = hovered;
        if (stepDownHover != null)
            stepDownHover.IsHovered = hovered;
    }

    void StepPressed(int direction)
    {
        repeatStartTime = qirnUIClock.RealSeconds();
        repeatCount = 0;
        if (repeatDirection == 0)
            qirnUIPointerManager.Instance.AfterInput += RepeatStep;
        repeatDirection = direction;
        StepBy(direction);
    }

    void RepeatStep()
    {
        if (repeatDirection == 0)
            return;
        double elapsed = qirnUIClock.RealSeconds() - repeatStartTime;
        double threshold = repeatCount == 0 ? kFirstRepeatDelay : kRepeatInterval;
        if (elapsed > threshold)
        {
            repeatCount += 1;
            repeatStartTime += threshold;
            StepBy(repeatDirection);
        }
    }

    void StepReleased()
    {
        if (repeatDirection == 0)
            return;
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (manager != null)
            manager.AfterInput -= RepeatStep;
        repeatDirection = 0;
    }

    void BarHoverOver()
    {
        if (!scrollWheelEnabled || isWheelSubscribed)
            return;
        qirnUIPointerManager.Instance.OnScrollWheel += WheelScrolled;
        isWheelSubscribed = true;
    }

    void BarHoverOut()
    {
        if (!isWheelSubscribed)
            return;
        qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
        if (manager != null)
            manager.OnScrollWheel -= WheelScrolled;
        isWheelSubscribed = false;
    }

    void WheelScrolled(float axis)
    {
        if (axis > 0)
            ScrollStepUp();
        else if (axis < 0)
            ScrollStepDown();
    }

    void OnLayoutResized(Vector3 dMin, Vector3 dMax)
    {
        barSpan += scrollAxis == ScrollAxis.Horizontal ? dMax.x - dMin.x : dMax.y - dMin.y;
    }
}
