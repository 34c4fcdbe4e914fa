using System;

namespace VortaEngine
{
    // The button grid: captions as equally sized buttons in rows of a column count, one shown
    // selected; a click returns its index. The button row is a grid of one row whose first, middle
    // and last cells may use their own style variants.
    public partial class GUI
    {
        // Appended to a row's style name to find its cell variants (rounded ends).
        internal const string kRowFirstSuffix = "Left";
        internal const string kRowMiddleSuffix = "Mid";
        internal const string kRowLastSuffix = "Right";
        private const float kNoCellDistance = 10000000.0f;

        public static int ButtonRowTexts(Rect position, int selected, string[] texts)
        {
            return ButtonRowContentsStyled(position, selected, GUIContent.Scratch(texts), currentSkin.button);
        }

        public static int ButtonRowImages(Rect position, int selected, Texture[] images)
        {
            return ButtonRowContentsStyled(position, selected, GUIContent.Scratch(images), currentSkin.button);
        }

        public static int ButtonRowContents(Rect position, int selected, GUIContent[] content)
        {
            return ButtonRowContentsStyled(position, selected, content, currentSkin.button);
        }

        public static int ButtonRowTextsStyled(Rect position, int selected, string[] texts, GUIStyle style)
        {
            return ButtonRowContentsStyled(position, selected, GUIContent.Scratch(texts), style);
        }

        public static int ButtonRowImagesStyled(Rect position, int selected, Texture[] images, GUIStyle style)
        {
            return ButtonRowContentsStyled(position, selected, GUIContent.Scratch(images), style);
        }

        public static int ButtonRowContentsStyled(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIStyle first;
            GUIStyle middle;
            GUIStyle last;
            FindCellStyles(ref style, out first, out middle, out last, kRowFirstSuffix, kRowMiddleSuffix, kRowLastSuffix);
            return ButtonGridCore(position, selected, contents, contents.Length, style, first, middle, last);
        }

        public static int ButtonGridTexts(Rect position, int selected, string[] texts, int xCount)
        {
            return ButtonGridContentsStyled(position, selected, GUIContent.Scratch(texts), xCount, null);
        }

        public static int ButtonGridImages(Rect position, int selected, Texture[] images, int xCount)
        {
            return ButtonGridContentsStyled(position, selected, GUIContent.Scratch(images), xCount, null);
        }

        public static int ButtonGridContents(Rect position, int selected, GUIContent[] content, int xCount)
        {
            return ButtonGridContentsStyled(position, selected, content, xCount, null);
        }

        public static int ButtonGridTextsStyled(Rect position, int selected, string[] texts, int xCount, GUIStyle style)
        {
            return ButtonGridContentsStyled(position, selected, GUIContent.Scratch(texts), xCount, style);
        }

        public static int ButtonGridImagesStyled(Rect position, int selected, Texture[] images, int xCount, GUIStyle style)
        {
            return ButtonGridContentsStyled(position, selected, GUIContent.Scratch(images), xCount, style);
        }

        // A null style means the skin's button style.
        public static int ButtonGridContentsStyled(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            if (style == null)
                style = currentSkin.button;
            return ButtonGridCore(position, selected, contents, xCount, style, style, style, style);
        }

        // The style's variants named by the suffixes; a missing variant falls back to the middle
        // one, a missing middle to the style itself, a null style to the skin's button style.
        public static void FindCellStyles(ref GUIStyle style, out GUIStyle firstStyle, out GUIStyle midStyle, out GUIStyle lastStyle,
                                          string first, string mid, string last)
        {
            if (style == null)
                style = currentSkin.button;
            string name = style.name;
            midStyle = currentSkin.LookupStyle(name + mid);
            if (midStyle == null)
                midStyle = style;
            firstStyle = currentSkin.LookupStyle(name + first);
            if (firstStyle == null)
                firstStyle = midStyle;
            lastStyle = currentSkin.LookupStyle(name + last);
            if (lastStyle == null)
                lastStyle = midStyle;
        }

        public static int ButtonGridCore(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style,
                                         GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            GUIUtility.CheckGUIPassActive();
            int count = contents.Length;
            if (count == 0)
                return selected;
            if (xCount <= 0)
            {
                Debug.LogWarningMessage("A button grid needs at least one column; it draws nothing.");
                return selected;
            }
            int id = GUIUtility.GetControlID(buttonGridHint, FocusType.NativeControl, position);
            int rows = count / xCount + (count % xCount != 0 ? 1 : 0);
            float spacingX = CalcGridSpacing(xCount, style, firstStyle, midStyle, lastStyle);
            float spacingY = Mathf.Max(style.margin.top, style.margin.bottom) * (rows - 1);
            float cellWidth = (position.width - spacingX) / xCount;
            float cellHeight = (position.height - spacingY) / rows;
            if (style.fixedWidth != 0)
                cellWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                cellHeight = style.fixedHeight;
            Event e = Event.current;
            switch (e.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.ContainsPoint(e.mousePosition))
                    {
                        Rect[] rects = CalcCellRects(position, count, xCount, cellWidth, cellHeight, style, firstStyle, midStyle, lastStyle, false);
                        if (CellAtPoint(rects, e.mousePosition, true) != -1)
                        {
                            GUIUtility.hotControlId = id;
                            e.Use();
                        }
                    }
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControlId == id)
                        e.Use();
                    break;
                case EventType.MouseUp:
                    if (GUIUtility.hotControlId == id)
                    {
                        GUIUtility.hotControlId = 0;
                        e.Use();
                        Rect[] rects = CalcCellRects(position, count, xCount, cellWidth, cellHeight, style, firstStyle, midStyle, lastStyle, false);
                        changed = true;
                        // A release anywhere, far outside too, picks the nearest cell.
                        return CellAtPoint(rects, e.mousePosition, true);
                    }
                    break;
                case EventType.Repaint:
                    DrawButtonGrid(position, selected, contents, xCount, cellWidth, cellHeight, id, style, firstStyle, midStyle, lastStyle);
                    break;
            }
            return selected;
        }

        private static void DrawButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, float cellWidth, float cellHeight,
                                           int id, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            int count = contents.Length;
            GUIClip.PushClip(position, Vector2.zero, Vector2.zero, false);
            Rect local = new Rect(0, 0, position.width, position.height);
            Vector2 mouse = Event.current.mousePosition;
            bool hot = GUIUtility.hotControlId == id;
            // A pressed grid keeps a hover cell when the pointer leaves it.
            Rect[] rects = CalcCellRects(local, count, xCount, cellWidth, cellHeight, style, firstStyle, midStyle, lastStyle, false);
            int hover = CellAtPoint(rects, mouse, hot);
            if (local.ContainsPoint(mouse))
                GUIUtility.mouseUsed = true;
            bool hoverAllowed = (enabled || hot) && (hot || GUIUtility.hotControlId == 0);
            GUIStyle selectedStyle = null;
            for (int i = 0; i < count; i++)
            {
                GUIStyle cellStyle = count == 1 ? style : i == count - 1 ? lastStyle : i == 0 ? firstStyle : midStyle;
                if (i == selected)
                {
                    selectedStyle = cellStyle;
                    continue;
                }
                cellStyle.Draw(rects[i], contents[i], i == hover && hoverAllowed, hot && enabled, false, false);
            }
            // Drawn last, so it lies on top of its neighbours.
            if (selected >= 0 && selected < count)
                selectedStyle.Draw(rects[selected], contents[selected], selected == hover && hoverAllowed, hot, true, false);
            if (hover != -1)
                tooltip = contents[hover].tooltip;
            GUIClip.Pop();
        }

        // The horizontal spacing all the gaps of a row take together.
        public static float CalcGridSpacing(int xCount, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Mathf.Max(firstStyle.margin.right, lastStyle.margin.left);
            float inner = Mathf.Max(midStyle.margin.left, midStyle.margin.right);
            return Mathf.Max(firstStyle.margin.right, midStyle.margin.left) + Mathf.Max(midStyle.margin.right, lastStyle.margin.left) +
                   inner * (xCount - 3);
        }

        // The cells left to right, top to bottom, on whole pixels without gaps between neighbours.
        public static Rect[] CalcCellRects(Rect position, int count, int xCount, float elemWidth, float elemHeight, GUIStyle style,
                                           GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle, bool addMargins)
        {
            Rect[] rects = new Rect[count];
            GUIStyle leading = count > 1 ? firstStyle : style;
            float x = position.x;
            float y = position.y;
            for (int i = 0; i < count; i++)
            {
                Rect r = new Rect(x, y, elemWidth, elemHeight);
                if (addMargins)
                    r = leading.margin.Add(r);
                r.width = Mathf.Round(r.x + r.width) - Mathf.Round(r.x);
                r.x = Mathf.Round(r.x);
                rects[i] = r;
                GUIStyle next = i == count - 2 ? lastStyle : midStyle;
                x += elemWidth + Mathf.Max(leading.margin.right, next.margin.left);
                if ((i + 1) % xCount == 0)
                {
                    y += elemHeight + Mathf.Max(style.margin.top, style.margin.bottom);
                    x = position.x;
                }
            }
            return rects;
        }

        // The first cell holding the point; otherwise -1, or with findNearest the nearest cell
        // (the lower index on a tie).
        public static int CellAtPoint(Rect[] rects, Vector2 point, bool findNearest)
        {
            for (int i = 0; i < rects.Length; i++)
                if (rects[i].ContainsPoint(point))
                    return i;
            if (!findNearest)
                return -1;
            int best = -1;
            float bestDistance = kNoCellDistance;
            for (int i = 0; i < rects.Length; i++)
            {
                Rect r = rects[i];
                Vector2 clamped = new Vector2(Mathf.Clamp(point.x, r.xMin, r.xMax), Mathf.Clamp(point.y, r.yMin, r.yMax));
                float distance = (point - clamped).sqrMagnitude;
                if (distance < bestDistance)
                {
                    best = i;
                    bestDistance = distance;
                }
            }
            return best;
        }
    }
}
