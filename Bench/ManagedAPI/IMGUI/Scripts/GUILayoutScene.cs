using VortaEngine;

namespace GUIBench
{
    // 100 rows of three buttons with a nine-slice background, laid out automatically on one side
    // and by a hand-written loop over the same measures on the other.
    public static class GUILayoutScene
    {
        public const int Rows = 100;
        public const int Columns = 3;
        public const int Margin = 4;
        public static readonly string[] captions = new string[Rows * Columns];
        public static readonly GUIContent[] contents = new GUIContent[Rows * Columns];
        public static readonly Rect[] layoutRects = new Rect[Rows * Columns];
        public static readonly Rect[] handRects = new Rect[Rows * Columns];
        public static GUIStyle buttonStyle;
        public static AutoLaidOutButtons layoutSide;
        public static HandPlacedButtons handSide;
        public static int clicks;
        // Set for the frame whose rectangles the set-up compares.
        public static bool record;

        public static void Prepare(Font font, Texture2D nineSlice)
        {
            buttonStyle = new GUIStyle();
            buttonStyle.name = "button";
            buttonStyle.font = font;
            buttonStyle.normal.background = nineSlice;
            buttonStyle.normal.textColor = Color.white;
            buttonStyle.border = new RectOffset(4, 4, 4, 4);
            buttonStyle.padding = new RectOffset(6, 6, 3, 3);
            buttonStyle.margin = new RectOffset(Margin, Margin, Margin, Margin);
            buttonStyle.stretchWidth = false;
            buttonStyle.alignment = TextAnchor.MiddleCentre;
            for (int i = 0; i < captions.Length; i++)
            {
                // Three caption lengths, so the widths in a row differ.
                captions[i] = "Reef" + new string('o', i % Columns) + i.ToString("D3");
                contents[i] = new GUIContent(captions[i]);
            }
        }

        // Which side the next dispatches reach: 0 the automatic layout, 1 the hand-written loop.
        public static void Select(int side)
        {
            layoutSide.enabled = side == 0;
            handSide.enabled = side == 1;
        }

        // Empty when both sides placed every button alike, else the first difference.
        public static void Record(bool on)
        {
            record = on;
        }

        public static string CompareRects()
        {
            for (int i = 0; i < layoutRects.Length; i++)
                if (layoutRects[i] != handRects[i])
                    return "button " + i + ": layout " + layoutRects[i] + ", hand " + handRects[i];
            return "";
        }
    }

    public class AutoLaidOutButtons : MonoBehaviour
    {
        void Awake()
        {
            GUILayoutScene.layoutSide = this;
        }

        void OnGUI()
        {
            bool record = GUILayoutScene.record && Event.current.type == EventType.Repaint;
            GUIStyle style = GUILayoutScene.buttonStyle;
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
        }
    }

    // The same rows placed by hand: each button as wide as its caption measures, neighbours one
    // margin apart, rows one margin apart.
    public class HandPlacedButtons : MonoBehaviour
    {
        void Awake()
        {
            GUILayoutScene.handSide = this;
            useGUILayout = false;
        }

        void OnGUI()
        {
            GUIStyle style = GUILayoutScene.buttonStyle;
            Rect[] rects = GUILayoutScene.handRects;
            float y = 0;
            for (int row = 0; row < GUILayoutScene.Rows; row++)
            {
                float x = 0;
                float height = 0;
                int first = row * GUILayoutScene.Columns;
                for (int column = 0; column < GUILayoutScene.Columns; column++)
                {
                    Vector2 size = style.CalcSize(GUILayoutScene.contents[first + column]);
                    rects[first + column] = new Rect(Mathf.Round(x), Mathf.Round(y), Mathf.Round(size.x), size.y);
                    x += size.x + GUILayoutScene.Margin;
                    height = Mathf.Max(height, size.y);
                }
                for (int column = 0; column < GUILayoutScene.Columns; column++)
                    rects[first + column].height = Mathf.Round(height);
                y += height + GUILayoutScene.Margin;
            }
            for (int i = 0; i < rects.Length; i++)
                if (GUI.ButtonTextStyled(rects[i], GUILayoutScene.captions[i], style))
                    ++GUILayoutScene.clicks;
        }
    }
}
