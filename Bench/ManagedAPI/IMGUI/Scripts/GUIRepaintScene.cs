using VortaEngine;

namespace GUIBench
{
    // 150 buttons with a nine-slice background and 150 background-less labels, 6 characters each,
    // on a 1024 x 768 screen, ten to a row.
    public static class GUIRepaintScene
    {
        public const int Pairs = 150;
        public const int ScreenWidth = 1024;
        public const int ScreenHeight = 768;
        public static readonly Rect[] buttonRects = new Rect[Pairs];
        public static readonly Rect[] labelRects = new Rect[Pairs];
        public static readonly string[] captions = new string[Pairs];
        public static readonly string[] labels = new string[Pairs];
        public static GUIStyle buttonStyle;
        public static GUIStyle labelStyle;
        public const int Border = 4;
        public static Texture2D background;

        // The reference's inputs, handed over by the native set-up once the GUI has drawn: per
        // button its background rectangle, per caption and label its cached text mesh and the
        // translation the GUI draws it at.
        static Material blendMaterial;
        static Material textMaterial;
        static Texture fontTexture;
        static Mesh[] meshes;
        static Vector3[] translations;
        static int colorID;
        static int mainTexID;

        public static void Prepare(Font font, Texture2D nineSlice)
        {
            background = nineSlice;
            buttonStyle = new GUIStyle();
            buttonStyle.name = "button";
            buttonStyle.font = font;
            buttonStyle.normal.background = nineSlice;
            buttonStyle.normal.textColor = Color.white;
            buttonStyle.border = new RectOffset(Border, Border, Border, Border);
            buttonStyle.padding = new RectOffset(6, 6, 3, 3);
            buttonStyle.alignment = TextAnchor.MiddleCentre;
            labelStyle = new GUIStyle();
            labelStyle.name = "label";
            labelStyle.font = font;
            labelStyle.normal.textColor = new Color(0.9f, 0.9f, 0.6f, 1);
            labelStyle.padding = new RectOffset(2, 2, 1, 1);
            for (int i = 0; i < Pairs; i++)
            {
                float x = 2 + (i % 10) * 102;
                float y = 2 + (i / 10) * 50;
                buttonRects[i] = new Rect(x, y, 96, 24);
                labelRects[i] = new Rect(x, y + 26, 96, 20);
                captions[i] = "Go" + i.ToString("D4");
                labels[i] = "Lb" + i.ToString("D4");
            }
        }

        public static void HandOver(Material blend, Material text, Texture fontAtlas, Mesh[] textMeshes, Vector3[] at)
        {
            blendMaterial = blend;
            textMaterial = text;
            fontTexture = fontAtlas;
            meshes = textMeshes;
            translations = at;
            colorID = Shader.PropertyToID("_Color");
            mainTexID = Shader.PropertyToID("_MainTex");
        }

        // The same draws as the GUI's repaint, written directly: the pixel matrix once, then per
        // button its background and caption, per label its text, in the GUI's order.
        public static void Reference()
        {
            GL.LoadPixelMatrix(0, ScreenWidth, ScreenHeight, 0);
            Rect whole = new Rect(0, 0, 1, 1);
            Color white = Color.white;
            for (int i = 0; i < Pairs; i++)
            {
                Graphics.DrawTexture(buttonRects[i], background, whole, Border, Border, Border, Border, white, blendMaterial);
                DrawText(2 * i);
                DrawText(2 * i + 1);
            }
        }

        static void DrawText(int index)
        {
            textMaterial.SetColor(colorID, Color.white);
            textMaterial.SetTexture(mainTexID, fontTexture);
            textMaterial.SetPass(0);
            Graphics.DrawMeshNow(meshes[index], translations[index], Quaternion.identity);
        }
    }

    // The GUI side: no layout pass, so the behaviour's one call per event draws everything.
    public class ThreeHundredControls : MonoBehaviour
    {
        public static int clicks;

        void Awake()
        {
            useGUILayout = false;
        }

        void OnGUI()
        {
            for (int i = 0; i < GUIRepaintScene.Pairs; i++)
            {
                if (GUI.ButtonTextStyled(GUIRepaintScene.buttonRects[i], GUIRepaintScene.captions[i], GUIRepaintScene.buttonStyle))
                    ++clicks;
                GUI.LabelTextStyled(GUIRepaintScene.labelRects[i], GUIRepaintScene.labels[i], GUIRepaintScene.labelStyle);
            }
        }
    }
}
