namespace VortaEngine
{
    // The current skin, and the members of each control family that take their style from it.
    public partial class GUI
    {
        internal static GUISkin currentSkin;

        // Inside a GUI pass only; a null or destroyed skin selects the built-in one.
        public static GUISkin skin
        {
            get
            {
                GUIUtility.CheckGUIPassActive();
                return currentSkin;
            }
            set
            {
                GUIUtility.CheckGUIPassActive();
                SelectSkin(value);
            }
        }

        // The setter's work without the pass check, for the pass's own start.
        internal static void SelectSkin(GUISkin newSkin)
        {
            if (newSkin == null)
                newSkin = GUIUtility.DefaultSkinForMode();
            currentSkin = newSkin;
            if (newSkin != null)
                newSkin.Activate();
            else
                GUISkin.ActivateNone();
        }

        public static void LabelText(Rect position, string text) { LabelTextStyled(position, text, currentSkin.label); }
        public static void LabelImage(Rect position, Texture image) { LabelImageStyled(position, image, currentSkin.label); }
        public static void LabelContent(Rect position, GUIContent content) { LabelContentStyled(position, content, currentSkin.label); }

        public static void BoxText(Rect position, string text) { BoxTextStyled(position, text, currentSkin.box); }
        public static void BoxImage(Rect position, Texture image) { BoxImageStyled(position, image, currentSkin.box); }
        public static void BoxContent(Rect position, GUIContent content) { BoxContentStyled(position, content, currentSkin.box); }

        public static bool ButtonText(Rect position, string text) { return ButtonTextStyled(position, text, currentSkin.button); }
        public static bool ButtonImage(Rect position, Texture image) { return ButtonImageStyled(position, image, currentSkin.button); }
        public static bool ButtonContent(Rect position, GUIContent content) { return ButtonContentStyled(position, content, currentSkin.button); }

        public static bool RepeatButtonText(Rect position, string text) { return RepeatButtonTextStyled(position, text, currentSkin.button); }
        public static bool RepeatButtonImage(Rect position, Texture image) { return RepeatButtonImageStyled(position, image, currentSkin.button); }
        public static bool RepeatButtonContent(Rect position, GUIContent content) { return RepeatButtonContentStyled(position, content, currentSkin.button); }

        public static bool ToggleText(Rect position, bool value, string text) { return ToggleTextStyled(position, value, text, currentSkin.toggle); }
        public static bool ToggleImage(Rect position, bool value, Texture image) { return ToggleImageStyled(position, value, image, currentSkin.toggle); }
        public static bool ToggleContent(Rect position, bool value, GUIContent content) { return ToggleContentStyled(position, value, content, currentSkin.toggle); }
    }
}
