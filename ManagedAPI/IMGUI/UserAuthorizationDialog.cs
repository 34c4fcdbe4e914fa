namespace VortaEngine
{
    // The question the engine shows while a script waits for the user's permission to use the
    // camera, the microphone or both: a window in the middle of the screen with a warning icon,
    // what is asked and three answers. It draws with a skin of its own, made on every GUI call,
    // and leaves the game's skin current afterwards.
    public class UserAuthorizationDialog : MonoBehaviour
    {
        const int kWidth = 385;
        const int kHeight = 155;
        static readonly Color kLightGrey = new Color(0.9f, 0.9f, 0.9f, 1.0f);

        // Null when the built-in resource is missing or not a texture.
        internal Texture2D warningIcon;
        internal Rect windowRect;

        public UserAuthorizationDialog()
        {
        }

        void Start()
        {
            warningIcon = Resources.GetBuiltinResource(typeof(Texture2D), "WarningSign.psd") as Texture2D;
            int width = Screen.width;
            int height = Screen.height;
            if (width < kWidth || height < kHeight)
            {
                Debug.LogErrorMessage("The screen (" + width + " x " + height + ") is smaller than the authorization dialog (" +
                                      kWidth + " x " + kHeight + "); the request is denied.");
                Application.ReplyToUserAuthorizationRequest(false, false);
            }
            windowRect = new Rect(width / 2 - 192, height / 2 - 77, kWidth, kHeight);
        }

        void OnGUI()
        {
            GUISkin saved = GUI.skin;
            GUISkin skin = ScriptableObject.CreateInstance("GUISkin") as GUISkin;
            if (skin != null)
            {
                ConfigureSkin(skin);
                GUI.skin = skin;
            }
            windowRect = GUI.WindowText(0, windowRect, DrawDialogWindow, "Permission requested");
            GUI.skin = saved;
        }

        static Texture2D Picture(string name)
        {
            return Resources.GetBuiltinResource(typeof(Texture2D), name) as Texture2D;
        }

        static RectOffset Offset(int left, int right, int top, int bottom)
        {
            RectOffset offset = new RectOffset();
            offset.left = left;
            offset.right = right;
            offset.top = top;
            offset.bottom = bottom;
            return offset;
        }

        static void ConfigureSkin(GUISkin skin)
        {
            GUIStyle box = skin.box;
            box.normal.background = Picture("GameSkin/box.png");
            box.normal.textColor = kLightGrey;
            box.padding = Offset(6, 6, 4, 4);
            box.border = Offset(6, 6, 6, 6);
            box.margin = Offset(4, 4, 4, 4);

            GUIStyle button = skin.button;
            button.normal.background = Picture("GameSkin/button.png");
            button.normal.textColor = kLightGrey;
            button.hover.background = Picture("GameSkin/button hover.png");
            button.hover.textColor = Color.white;
            button.active.background = Picture("GameSkin/button active.png");
            button.active.textColor = kLightGrey;
            button.border = Offset(6, 6, 6, 6);
            button.padding = Offset(8, 8, 4, 4);
            button.margin = Offset(4, 4, 4, 4);

            GUIStyle label = skin.label;
            label.normal.textColor = kLightGrey;
            label.padding = Offset(6, 6, 4, 4);
            label.margin = Offset(4, 4, 4, 4);
            label.alignment = TextAnchor.UpperLeft;

            GUIStyle window = skin.window;
            window.normal.background = Picture("GameSkin/window.png");
            window.normal.textColor = Color.white;
            window.border = Offset(8, 8, 18, 8);
            window.padding = Offset(8, 8, 20, 5);
            window.alignment = TextAnchor.UpperCentre;
            window.contentOffset = new Vector2(0, -18);
        }

        // A request of another kind than camera (1), microphone (2) or both (3) shows no text;
        // the groups still close and the answers stay.
        void DrawDialogWindow(int windowID)
        {
            int mode = Application.userAuthorizationRequestMode;
            GUIAutoLayout.FlexibleGap();
            GUI.backgroundColor = new Color(0.9f, 0.9f, 0.9f, 0.7f);
            GUIAutoLayout.BeginHorizontalGroupStyled("box");
            GUIAutoLayout.FlexibleGap();
            GUIAutoLayout.BeginVerticalGroup();
            GUIAutoLayout.FlexibleGap();
            GUIAutoLayout.LabelImage(warningIcon);
            GUIAutoLayout.FlexibleGap();
            GUIAutoLayout.EndVerticalGroup();
            GUIAutoLayout.FlexibleGap();
            GUIAutoLayout.BeginVerticalGroup();
            GUIAutoLayout.FlexibleGap();
            string question = mode == 3 ? "The game asks to use your camera and your microphone."
                            : mode == 1 ? "The game asks to use your camera."
                            : mode == 2 ? "The game asks to use your microphone."
                            : null;
            if (question != null)
                GUIAutoLayout.LabelText(question);
            GUIAutoLayout.FlexibleGap();
            GUIAutoLayout.EndVerticalGroup();
            GUIAutoLayout.FlexibleGap();
            GUIAutoLayout.EndHorizontalGroup();
            GUIAutoLayout.FlexibleGap();
            GUI.backgroundColor = Color.white;
            GUIAutoLayout.BeginHorizontalGroup();
            if (GUIAutoLayout.ButtonText("Deny"))
                Application.ReplyToUserAuthorizationRequest(false, false);
            GUIAutoLayout.FlexibleGap();
            if (GUIAutoLayout.ButtonText("Always allow"))
                Application.ReplyToUserAuthorizationRequest(true, true);
            GUIAutoLayout.Space(5);
            if (GUIAutoLayout.ButtonText("Allow"))
                Application.ReplyToUserAuthorizationRequest(true, false);
            GUIAutoLayout.EndHorizontalGroup();
            GUIAutoLayout.FlexibleGap();
        }
    }
}
