using System;

namespace VortaEngine
{
    // The drag of one slider or scroll bar, kept per control ID across frames.
    internal class SliderDragState
    {
        // Pointer coordinate along the axis, relative to the track, when the drag began.
        internal float dragOrigin;
        internal float dragStartValue;
        internal bool isDragging;
    }

    // The interaction of one slider or scroll bar for one call: a track, a thumb of a size in value
    // units (0 for plain sliders), and a value between a start and an end that may be reversed.
    internal struct SliderHandler
    {
        private const float kMinimumThumbHitSize = 12.0f;
        private const float kPageFraction = 0.9f;
        private static readonly TimeSpan kFirstRepeatDelay = TimeSpan.FromMilliseconds(250);
        private static readonly TimeSpan kRepeatInterval = TimeSpan.FromMilliseconds(30);

        private readonly Rect trackRect;
        private readonly float currentValue;
        private readonly float size;
        private readonly float start;
        private readonly float end;
        private readonly GUIStyle trackStyle;
        private readonly GUIStyle thumbStyle;
        private readonly bool horizontal;
        private readonly int id;

        public SliderHandler(Rect trackRect, float currentValue, float size, float start, float end, GUIStyle trackStyle, GUIStyle thumbStyle, bool horizontal, int id)
        {
            this.trackRect = trackRect;
            this.currentValue = currentValue;
            this.size = size;
            this.start = start;
            this.end = end;
            this.trackStyle = trackStyle;
            this.thumbStyle = thumbStyle;
            this.horizontal = horizontal;
            this.id = id;
        }

        public float Process()
        {
            if (trackStyle == null || thumbStyle == null)
                return currentValue;
            switch (EventKind())
            {
                case EventType.MouseDown:
                    return OnPress();
                case EventType.MouseDrag:
                    return OnDrag();
                case EventType.MouseUp:
                    return OnRelease();
                case EventType.Repaint:
                    return OnDraw();
                default:
                    return currentValue;
            }
        }

        private float OnPress()
        {
            Event e = Event.current;
            if (!trackRect.ContainsPoint(e.mousePosition) || IsDegenerate())
                return currentValue;
            GUI.scrollTrackSide = 0;
            GUIUtility.hotControlId = id;
            e.Use();
            if (ThumbHitArea().ContainsPoint(e.mousePosition))
            {
                BeginDrag(ClampedValue());
                return currentValue;
            }
            GUI.changed = true;
            if (CanPage())
            {
                DragState().isDragging = false;
                GUI.nextScrollStep = GUIClock.repeatNow + kFirstRepeatDelay;
                GUI.scrollTrackSide = PressSide();
                return PageValue();
            }
            // A track with no room for the thumb to travel has no value under the pointer.
            if (UnitsPerPixel() == 0)
            {
                BeginDrag(ClampedValue());
                return currentValue;
            }
            float value = ValueUnderPointer();
            BeginDrag(value);
            return ClampValue(value);
        }

        private float OnDrag()
        {
            SliderDragState drag = DragState();
            if (GUIUtility.hotControlId != id || !drag.isDragging)
                return currentValue;
            GUI.changed = true;
            Event.current.Use();
            float unitsPerPixel = UnitsPerPixel();
            if (unitsPerPixel == 0)
                return currentValue;
            return ClampValue(drag.dragStartValue + (PointerOffset() - drag.dragOrigin) / unitsPerPixel);
        }

        private float OnRelease()
        {
            if (GUIUtility.hotControlId == id)
            {
                Event.current.Use();
                GUIUtility.hotControlId = 0;
            }
            return currentValue;
        }

        private float OnDraw()
        {
            trackStyle.Draw(trackRect, GUIContent.empty, id);
            Rect thumb = ThumbArea();
            thumbStyle.Draw(thumb, GUIContent.empty, id);
            Vector2 mouse = Event.current.mousePosition;
            if (GUIUtility.hotControlId != id || !trackRect.ContainsPoint(mouse) || IsDegenerate())
                return currentValue;
            if (thumb.ContainsPoint(mouse))
            {
                // A track press ends once the thumb has reached the pointer.
                if (GUI.scrollTrackSide != 0)
                    GUIUtility.hotControlId = 0;
                return currentValue;
            }
            GUI.InternalRepaintEditorWindow();
            DateTime now = GUIClock.repeatNow;
            if (now < GUI.nextScrollStep || PressSide() != GUI.scrollTrackSide)
                return currentValue;
            GUI.nextScrollStep = now + kRepeatInterval;
            if (CanPage())
            {
                DragState().isDragging = false;
                GUI.changed = true;
                return PageValue();
            }
            return ClampedValue();
        }

        private EventType EventKind()
        {
            return Event.current.GetTypeForControl(id);
        }

        // 1 when the pointer lies past the thumb's start along the axis, else -1.
        private int PressSide()
        {
            Vector2 mouse = Event.current.mousePosition;
            Rect thumb = ThumbArea();
            float coordinate = horizontal ? mouse.x : mouse.y;
            return coordinate > (horizontal ? thumb.x : thumb.y) ? 1 : -1;
        }

        private bool IsDegenerate()
        {
            return start == end;
        }

        private bool CanPage()
        {
            return size != 0 && GUI.usePageScrollbars;
        }

        // 90 % of the visible size towards the pointer.
        private float PageValue()
        {
            float direction = end >= start ? 1 : -1;
            if (PointerOffset() > PageBound())
                return ClampValue(currentValue + size * direction * kPageFraction);
            return ClampValue(currentValue - size * direction * kPageFraction);
        }

        private float PageBound()
        {
            Rect thumb = ThumbArea();
            return horizontal ? thumb.xMax - trackRect.x : thumb.yMax - trackRect.y;
        }

        // The value that puts the thumb's centre under the pointer.
        private float ValueUnderPointer()
        {
            Rect thumb = ThumbArea();
            float half = (horizontal ? thumb.width : thumb.height) / 2;
            return (PointerOffset() - half) / UnitsPerPixel() + start - size / 2;
        }

        private float ClampValue(float value)
        {
            return Mathf.Clamp(value, LowerLimit(), UpperLimit());
        }

        // The thumb rect grown symmetrically to at least 12 pixels each way.
        private Rect ThumbHitArea()
        {
            Rect r = ThumbArea();
            if (r.width < kMinimumThumbHitSize)
            {
                r.x -= (kMinimumThumbHitSize - r.width) / 2;
                r.width = kMinimumThumbHitSize;
            }
            if (r.height < kMinimumThumbHitSize)
            {
                r.y -= (kMinimumThumbHitSize - r.height) / 2;
                r.height = kMinimumThumbHitSize;
            }
            return r;
        }

        private void BeginDrag(float value)
        {
            SliderDragState drag = DragState();
            drag.dragOrigin = PointerOffset();
            drag.dragStartValue = value;
            drag.isDragging = true;
        }

        private SliderDragState DragState()
        {
            return (SliderDragState)GUIUtility.GetStateRecord(typeof(SliderDragState), id);
        }

        private Rect ThumbArea()
        {
            return horizontal ? HorizontalThumbArea() : VerticalThumbArea();
        }

        private Rect HorizontalThumbArea()
        {
            RectOffset padding = trackStyle.padding;
            float unitsPerPixel = UnitsPerPixel();
            if (start < end)
                return new Rect(trackRect.x + padding.left + (ClampedValue() - start) * unitsPerPixel, trackRect.y + padding.top,
                                size * unitsPerPixel + ThumbLength(), trackRect.height - padding.vertical);
            return new Rect(trackRect.x + padding.left + (ClampedValue() + size - start) * unitsPerPixel, trackRect.y,
                            size * -unitsPerPixel + ThumbLength(), trackRect.height);
        }

        private Rect VerticalThumbArea()
        {
            RectOffset padding = trackStyle.padding;
            float unitsPerPixel = UnitsPerPixel();
            if (start < end)
                return new Rect(trackRect.x + padding.left, trackRect.y + padding.top + (ClampedValue() - start) * unitsPerPixel,
                                trackRect.width - padding.horizontal, size * unitsPerPixel + ThumbLength());
            return new Rect(trackRect.x + padding.left, trackRect.y + padding.top + (ClampedValue() + size - start) * unitsPerPixel,
                            trackRect.width - padding.horizontal, size * -unitsPerPixel + ThumbLength());
        }

        private float ClampedValue()
        {
            return ClampValue(currentValue);
        }

        // The pointer along the axis, relative to the track's origin.
        private float PointerOffset()
        {
            Vector2 mouse = Event.current.mousePosition;
            return horizontal ? mouse.x - trackRect.x : mouse.y - trackRect.y;
        }

        // Pixels per value unit, negative for a reversed slider; 0 when the thumb fills the track
        // and when start equals end (then the thumb sits at the start).
        private float UnitsPerPixel()
        {
            if (IsDegenerate())
                return 0;
            RectOffset padding = trackStyle.padding;
            if (horizontal)
                return (trackRect.width - padding.horizontal - ThumbLength()) / (end - start);
            return (trackRect.height - padding.vertical - ThumbLength()) / (end - start);
        }

        private float ThumbLength()
        {
            if (horizontal)
                return thumbStyle.fixedWidth != 0 ? thumbStyle.fixedWidth : thumbStyle.padding.horizontal;
            return thumbStyle.fixedHeight != 0 ? thumbStyle.fixedHeight : thumbStyle.padding.vertical;
        }

        // Never below the lower limit: a thumb larger than the range leaves the value at the low end.
        private float UpperLimit()
        {
            return Mathf.Max(Mathf.Max(start, end) - size, LowerLimit());
        }

        private float LowerLimit()
        {
            return Mathf.Min(start, end);
        }
    }
}
