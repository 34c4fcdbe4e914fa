using VortaEngine;

namespace GUIBench
{
    // A window holding a scroll view of 100 rows of three buttons with a nine-slice background,
    // laid out automatically on one side and by a hand-written loop over the same measures on the
    // other.
    public static class GUILayoutScene
    {
        public const int Rows = 100;
        public const int Columns = 3;
        public const int Margin = 4;
        public static readonly Rect windowRect = new Rect(0, 0, 600, 700);
        public static readonly string[] captions = new string[Rows * Columns];
        public static readonly GUIContent[] contents = new GUIContent[Rows * Columns];
        public static readonly Rect[] layoutRects = new Rect[Rows * Columns];
        public static readonly Rect[] handRects = new Rect[Rows * Columns];
        public static readonly Rect[] throughLayoutRects = new Rect[Rows * Columns];
        public static GUIStyle buttonStyle;
        public static GUIStyle windowStyle;
        public static GUIStyle horizontalBar;
        public static GUIStyle verticalBar;
        public static GUISkin skin;
        public static AutoLaidOutButtons layoutSide;
        public static HandPlacedButtons handSide;
        public static HandPlacedThroughLayout throughLayoutSide;
        public static int clicks;
        // Set for the frame whose rectangles the set-up compares.
        public static bool record;

        static GUIStyle Named(string name)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            return style;
        }

        public static void Prepare(Font font, Texture2D nineSlice)
        {
            buttonStyle = Named("button");
            buttonStyle.font = font;
            buttonStyle.normal.background = nineSlice;
            buttonStyle.normal.textColor = Color.white;
            buttonStyle.border = new RectOffset(4, 4, 4, 4);
            buttonStyle.padding = new RectOffset(6, 6, 3, 3);
            buttonStyle.margin = new RectOffset(Margin, Margin, Margin, Margin);
            buttonStyle.stretchWidth = false;
            buttonStyle.alignment = TextAnchor.MiddleCentre;
            windowStyle = Named("window");
            windowStyle.normal.background = nineSlice;
            windowStyle.border = new RectOffset(4, 4, 4, 4);
            horizontalBar = Named("hbar");
            horizontalBar.fixedHeight = 12;
            verticalBar = Named("vbar");
            verticalBar.fixedWidth = 12;
            verticalBar.normal.background = nineSlice;
            skin = ScriptableObject.CreateInstance(typeof(GUISkin)) as GUISkin;
            GUIStyle thumb = Named("vbarThumb");
            thumb.normal.background = nineSlice;
            skin.customStyles = new[]
            {
                thumb, Named("vbarUpButton"), Named("vbarDownButton"),
                Named("hbarThumb"), Named("hbarLeftButton"), Named("hbarRightButton"),
            };
            for (int i = 0; i < captions.Length; i++)
            {
                // Three caption lengths, so the widths in a row differ.
                captions[i] = "Reef" + new string('o', i % Columns) + i.ToString("D3");
                contents[i] = new GUIContent(captions[i]);
            }
        }

        // Which side the next dispatches reach: 0 the automatic layout, 1 the hand-written loop,
        // 2 the hand-written loop through a layout event.
        public static void Select(int side)
        {
            layoutSide.enabled = side == 0;
            handSide.enabled = side == 1;
            throughLayoutSide.enabled = side == 2;
        }

        public static void Record(bool on)
        {
            record = on;
        }

        // Empty when both sides placed every button alike, else the first difference.
        public static string CompareRects()
        {
            for (int i = 0; i < layoutRects.Length; i++)
            {
                if (layoutRects[i] != handRects[i])
                    return "button " + i + ": layout " + layoutRects[i] + ", hand " + handRects[i];
                if (throughLayoutRects[i] != handRects[i])
                    return "button " + i + ": through the layout event " + throughLayoutRects[i] + ", hand " + handRects[i];
            }
            return "";
        }

        // The hand-written placement of every button, each as wide as its caption measures,
        // neighbours one margin apart, rows one margin apart; returns the height of the rows.
        public static float PlaceByHand(Rect[] rects)
        {
            GUIStyle style = buttonStyle;
            float y = 0;
            for (int row = 0; row < Rows; row++)
            {
                float x = 0;
                float height = 0;
                int first = row * Columns;
                for (int column = 0; column < Columns; column++)
                {
                    Vector2 size = style.CalcSize(contents[first + column]);
                    rects[first + column] = new Rect(Mathf.Round(x), Mathf.Round(y), Mathf.Round(size.x), size.y);
                    x += size.x + Margin;
                    height = Mathf.Max(height, size.y);
                }
                for (int column = 0; column < Columns; column++)
                    rects[first + column].height = Mathf.Round(height);
                y += height + Margin;
            }
            return y - Margin;
        }

        // The scroll view's content rectangle beside the vertical bar, for rows that tall.
        public static Rect ViewFor(float rowsHeight)
        {
            GUIStyle bar = verticalBar;
            return new Rect(0, 0, windowRect.width - bar.fixedWidth - bar.margin.left, rowsHeight);
        }
    }

    public class AutoLaidOutButtons : MonoBehaviour
    {
        Vector2 scroll;

        void Awake()
        {
            GUILayoutScene.layoutSide = this;
        }

        void OnGUI()
        {
            GUI.skin = GUILayoutScene.skin;
            Rect window = GUILayoutScene.windowRect;
            GUIAutoLayout.WindowContentStyled(1, window, Buttons, GUIContent.empty, GUILayoutScene.windowStyle,
                                              GUIAutoLayout.WidthOption(window.width), GUIAutoLayout.HeightOption(window.height));
        }

        void Buttons(int id)
        {
            bool record = GUILayoutScene.record && Event.current.type == EventType.Repaint;
            GUIStyle style = GUILayoutScene.buttonStyle;
            scroll = GUIAutoLayout.OpenScrollViewCore(scroll, false, false, GUILayoutScene.horizontalBar, GUILayoutScene.verticalBar, GUIStyle.plain);
            for (int row = 0; row < GUILayoutScene.Rows; row++)
            {
                GUIAutoLayout.BeginHorizontalGroup();
                for (int column = 0; column < GUILayoutScene.Columns; column++)
                {
                    int i = row * GUILayoutScene.Columns + column;
                    if (GUIAutoLayout.ButtonTextStyled(GUILayoutScene.captions[i], style))
                        ++GUILayoutScene.clicks;
                    if (record)
                        GUILayoutScene.layoutRects[i] = GUILayoutUtility.LastReservedRect();
                }
                GUIAutoLayout.EndHorizontalGroup();
            }
            GUIAutoLayout.CloseScrollViewDefault();
        }
    }

    // The same rows placed by hand: each button as wide as its caption measures, neighbours one
    // margin apart, rows one margin apart, in a view beside the vertical bar. The behaviour keeps
    // its layout event, without which the dispatch runs no windows of it, and its window does
    // nothing there.
    public class HandPlacedButtons : MonoBehaviour
    {
        Vector2 scroll;

        void Awake()
        {
            GUILayoutScene.handSide = this;
        }

        void OnGUI()
        {
            GUI.skin = GUILayoutScene.skin;
            GUI.WindowContentStyled(2, GUILayoutScene.windowRect, Buttons, GUIContent.empty, GUILayoutScene.windowStyle);
        }

        void Buttons(int id)
        {
            if (Event.current.type == EventType.Layout)
                return;
            GUIStyle style = GUILayoutScene.buttonStyle;
            Rect[] rects = GUILayoutScene.handRects;
            Rect view = GUILayoutScene.ViewFor(GUILayoutScene.PlaceByHand(rects));
            Rect window = GUILayoutScene.windowRect;
            scroll = GUI.OpenScrollView(new Rect(0, 0, window.width, window.height), scroll, view, false, false,
                                        GUILayoutScene.horizontalBar, GUILayoutScene.verticalBar, GUIStyle.plain);
            for (int i = 0; i < rects.Length; i++)
                if (GUI.ButtonTextStyled(rects[i], GUILayoutScene.captions[i], style))
                    ++GUILayoutScene.clicks;
            GUI.CloseScrollView(true);
        }
    }

    // The hand-written loop doing as well what an automatically laid-out frame must do and the
    // loop above skips: it runs its window's function in the layout event too, measures and
    // places the buttons there (the requests and the layout pass) and keeps the rectangles,
    // opens the scroll view and calls every button in every event (each takes its control ID in
    // the layout event as well, at the placeholder rectangle), and the later events read the
    // kept rectangles back in order. What lies between this side and the automatic layout is the
    // layout's own generality: its entries and groups, and passes that visit each of them.
    public class HandPlacedThroughLayout : MonoBehaviour
    {
        static readonly Rect kPlaceholder = new Rect(0, 0, 1, 1);
        Vector2 scroll;
        Rect view;

        void Awake()
        {
            GUILayoutScene.throughLayoutSide = this;
        }

        void OnGUI()
        {
            GUI.skin = GUILayoutScene.skin;
            GUI.WindowContentStyled(3, GUILayoutScene.windowRect, Buttons, GUIContent.empty, GUILayoutScene.windowStyle);
        }

        void Buttons(int id)
        {
            bool layout = Event.current.type == EventType.Layout;
            GUIStyle style = GUILayoutScene.buttonStyle;
            Rect[] rects = GUILayoutScene.throughLayoutRects;
            if (layout)
                view = GUILayoutScene.ViewFor(GUILayoutScene.PlaceByHand(rects));
            Rect window = GUILayoutScene.windowRect;
            // In the layout event the view has the rectangle of a group not placed yet.
            scroll = GUI.OpenScrollView(layout ? new Rect(0, 0, 0, 0) : new Rect(0, 0, window.width, window.height), scroll, view, false, false,
                                        GUILayoutScene.horizontalBar, GUILayoutScene.verticalBar, GUIStyle.plain);
            for (int i = 0; i < rects.Length; i++)
                if (GUI.ButtonTextStyled(layout ? kPlaceholder : rects[i], GUILayoutScene.captions[i], style))
                    ++GUILayoutScene.clicks;
            GUI.CloseScrollView(true);
        }
    }
}
