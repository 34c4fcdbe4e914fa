using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The controls of GUI without a rectangle argument: each asks the automatic layout for a
    // rectangle measured from its caption and style (or a fixed size) with the caller's options,
    // then runs the GUI control there. Options may be null or empty. The styled forms of the
    // common controls are inlined into their callers: a GUI method calls them once per control and
    // event.
    public partial class GUIAutoLayout
    {
        public GUIAutoLayout()
        {
        }

        // What a control given no options passes on: the forms without options take no array the
        // compiler would make for every call.
        private static readonly GUIAutoLayoutOption[] s_NoOptions = new GUIAutoLayoutOption[0];

        private static GUISkin skin
        {
            get { return GUI.currentSkin; }
        }

        public static void LabelImage(Texture image, params GUIAutoLayoutOption[] options) { LabelContentStyled(GUIContent.Scratch(image), skin.label, options); }
        public static void LabelImage(Texture image) { LabelContentStyled(GUIContent.Scratch(image), skin.label, s_NoOptions); }
        public static void LabelText(string text, params GUIAutoLayoutOption[] options) { LabelContentStyled(GUIContent.Scratch(text), skin.label, options); }
        public static void LabelText(string text) { LabelContentStyled(GUIContent.Scratch(text), skin.label, s_NoOptions); }
        public static void LabelContent(GUIContent content, params GUIAutoLayoutOption[] options) { LabelContentStyled(content, skin.label, options); }
        public static void LabelContent(GUIContent content) { LabelContentStyled(content, skin.label, s_NoOptions); }
        public static void LabelImageStyled(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { LabelContentStyled(GUIContent.Scratch(image), style, options); }
        public static void LabelImageStyled(Texture image, GUIStyle style) { LabelContentStyled(GUIContent.Scratch(image), style, s_NoOptions); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static void LabelTextStyled(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { LabelContentStyled(GUIContent.Scratch(text), style, options); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static void LabelTextStyled(string text, GUIStyle style) { LabelContentStyled(GUIContent.Scratch(text), style, s_NoOptions); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static void LabelContentStyled(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUI.LabelContentStyled(GUILayoutUtility.ReserveRect(content, style, options), content, style);
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static void LabelContentStyled(GUIContent content, GUIStyle style) { LabelContentStyled(content, style, s_NoOptions); }

        public static void BoxImage(Texture image, params GUIAutoLayoutOption[] options) { BoxContentStyled(GUIContent.Scratch(image), skin.box, options); }
        public static void BoxImage(Texture image) { BoxContentStyled(GUIContent.Scratch(image), skin.box, s_NoOptions); }
        public static void BoxText(string text, params GUIAutoLayoutOption[] options) { BoxContentStyled(GUIContent.Scratch(text), skin.box, options); }
        public static void BoxText(string text) { BoxContentStyled(GUIContent.Scratch(text), skin.box, s_NoOptions); }
        public static void BoxContent(GUIContent content, params GUIAutoLayoutOption[] options) { BoxContentStyled(content, skin.box, options); }
        public static void BoxContent(GUIContent content) { BoxContentStyled(content, skin.box, s_NoOptions); }
        public static void BoxImageStyled(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { BoxContentStyled(GUIContent.Scratch(image), style, options); }
        public static void BoxImageStyled(Texture image, GUIStyle style) { BoxContentStyled(GUIContent.Scratch(image), style, s_NoOptions); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static void BoxTextStyled(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { BoxContentStyled(GUIContent.Scratch(text), style, options); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static void BoxTextStyled(string text, GUIStyle style) { BoxContentStyled(GUIContent.Scratch(text), style, s_NoOptions); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static void BoxContentStyled(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUI.BoxContentStyled(GUILayoutUtility.ReserveRect(content, style, options), content, style);
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static void BoxContentStyled(GUIContent content, GUIStyle style) { BoxContentStyled(content, style, s_NoOptions); }

        public static bool ButtonImage(Texture image, params GUIAutoLayoutOption[] options) { return ButtonContentStyled(GUIContent.Scratch(image), skin.button, options); }
        public static bool ButtonImage(Texture image) { return ButtonContentStyled(GUIContent.Scratch(image), skin.button, s_NoOptions); }
        public static bool ButtonText(string text, params GUIAutoLayoutOption[] options) { return ButtonContentStyled(GUIContent.Scratch(text), skin.button, options); }
        public static bool ButtonText(string text) { return ButtonContentStyled(GUIContent.Scratch(text), skin.button, s_NoOptions); }
        public static bool ButtonContent(GUIContent content, params GUIAutoLayoutOption[] options) { return ButtonContentStyled(content, skin.button, options); }
        public static bool ButtonContent(GUIContent content) { return ButtonContentStyled(content, skin.button, s_NoOptions); }
        public static bool ButtonImageStyled(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { return ButtonContentStyled(GUIContent.Scratch(image), style, options); }
        public static bool ButtonImageStyled(Texture image, GUIStyle style) { return ButtonContentStyled(GUIContent.Scratch(image), style, s_NoOptions); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool ButtonTextStyled(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return ButtonContentStyled(GUIContent.Scratch(text), style, options); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool ButtonTextStyled(string text, GUIStyle style) { return ButtonContentStyled(GUIContent.Scratch(text), style, s_NoOptions); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool ButtonContentStyled(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return GUI.ButtonContentStyled(GUILayoutUtility.ReserveRect(content, style, options), content, style);
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool ButtonContentStyled(GUIContent content, GUIStyle style) { return ButtonContentStyled(content, style, s_NoOptions); }

        public static bool RepeatButtonImage(Texture image, params GUIAutoLayoutOption[] options) { return RepeatButtonContentStyled(GUIContent.Scratch(image), skin.button, options); }
        public static bool RepeatButtonImage(Texture image) { return RepeatButtonContentStyled(GUIContent.Scratch(image), skin.button, s_NoOptions); }
        public static bool RepeatButtonText(string text, params GUIAutoLayoutOption[] options) { return RepeatButtonContentStyled(GUIContent.Scratch(text), skin.button, options); }
        public static bool RepeatButtonText(string text) { return RepeatButtonContentStyled(GUIContent.Scratch(text), skin.button, s_NoOptions); }
        public static bool RepeatButtonContent(GUIContent content, params GUIAutoLayoutOption[] options) { return RepeatButtonContentStyled(content, skin.button, options); }
        public static bool RepeatButtonContent(GUIContent content) { return RepeatButtonContentStyled(content, skin.button, s_NoOptions); }
        public static bool RepeatButtonImageStyled(Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { return RepeatButtonContentStyled(GUIContent.Scratch(image), style, options); }
        public static bool RepeatButtonImageStyled(Texture image, GUIStyle style) { return RepeatButtonContentStyled(GUIContent.Scratch(image), style, s_NoOptions); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool RepeatButtonTextStyled(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return RepeatButtonContentStyled(GUIContent.Scratch(text), style, options); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool RepeatButtonTextStyled(string text, GUIStyle style) { return RepeatButtonContentStyled(GUIContent.Scratch(text), style, s_NoOptions); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool RepeatButtonContentStyled(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return GUI.RepeatButtonContentStyled(GUILayoutUtility.ReserveRect(content, style, options), content, style);
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool RepeatButtonContentStyled(GUIContent content, GUIStyle style) { return RepeatButtonContentStyled(content, style, s_NoOptions); }

        public static bool ToggleImage(bool value, Texture image, params GUIAutoLayoutOption[] options) { return ToggleContentStyled(value, GUIContent.Scratch(image), skin.toggle, options); }
        public static bool ToggleImage(bool value, Texture image) { return ToggleContentStyled(value, GUIContent.Scratch(image), skin.toggle, s_NoOptions); }
        public static bool ToggleText(bool value, string text, params GUIAutoLayoutOption[] options) { return ToggleContentStyled(value, GUIContent.Scratch(text), skin.toggle, options); }
        public static bool ToggleText(bool value, string text) { return ToggleContentStyled(value, GUIContent.Scratch(text), skin.toggle, s_NoOptions); }
        public static bool ToggleContent(bool value, GUIContent content, params GUIAutoLayoutOption[] options) { return ToggleContentStyled(value, content, skin.toggle, options); }
        public static bool ToggleContent(bool value, GUIContent content) { return ToggleContentStyled(value, content, skin.toggle, s_NoOptions); }
        public static bool ToggleImageStyled(bool value, Texture image, GUIStyle style, params GUIAutoLayoutOption[] options) { return ToggleContentStyled(value, GUIContent.Scratch(image), style, options); }
        public static bool ToggleImageStyled(bool value, Texture image, GUIStyle style) { return ToggleContentStyled(value, GUIContent.Scratch(image), style, s_NoOptions); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool ToggleTextStyled(bool value, string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return ToggleContentStyled(value, GUIContent.Scratch(text), style, options); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool ToggleTextStyled(bool value, string text, GUIStyle style) { return ToggleContentStyled(value, GUIContent.Scratch(text), style, s_NoOptions); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool ToggleContentStyled(bool value, GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            return GUI.ToggleContentStyled(GUILayoutUtility.ReserveRect(content, style, options), value, content, style);
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool ToggleContentStyled(bool value, GUIContent content, GUIStyle style) { return ToggleContentStyled(value, content, style, s_NoOptions); }

        public static GUIAutoLayoutOption WidthOption(float width) { return new GUIAutoLayoutOption(GUIAutoLayoutOptionType.FixedWidth, width); }
        public static GUIAutoLayoutOption HeightOption(float height) { return new GUIAutoLayoutOption(GUIAutoLayoutOptionType.FixedHeight, height); }
        public static GUIAutoLayoutOption MinWidthOption(float width) { return new GUIAutoLayoutOption(GUIAutoLayoutOptionType.MinWidth, width); }
        public static GUIAutoLayoutOption MaxWidthOption(float width) { return new GUIAutoLayoutOption(GUIAutoLayoutOptionType.MaxWidth, width); }
        public static GUIAutoLayoutOption MinHeightOption(float height) { return new GUIAutoLayoutOption(GUIAutoLayoutOptionType.MinHeight, height); }
        public static GUIAutoLayoutOption MaxHeightOption(float height) { return new GUIAutoLayoutOption(GUIAutoLayoutOptionType.MaxHeight, height); }
        public static GUIAutoLayoutOption ExpandWidthOption(bool expand) { return new GUIAutoLayoutOption(GUIAutoLayoutOptionType.ExpandWidth, expand ? 1 : 0); }
        public static GUIAutoLayoutOption ExpandHeightOption(bool expand) { return new GUIAutoLayoutOption(GUIAutoLayoutOptionType.ExpandHeight, expand ? 1 : 0); }
    }
}
