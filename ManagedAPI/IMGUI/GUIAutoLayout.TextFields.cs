namespace VortaEngine
{
    // The automatic-layout forms of the text and password fields. Which keyboard a member asks
    // for is its own, even where its name suggests the other kind.
    public partial class GUIAutoLayout
    {
        public static string EditTextSingleLine(string text, params GUIAutoLayoutOption[] options) { return EditTextCore(text, -1, false, skin.textField, options); }
        public static string EditTextSingleLineLimited(string text, int maxLength, params GUIAutoLayoutOption[] options) { return EditTextCore(text, maxLength, false, skin.textField, options); }
        public static string EditTextSingleLineStyled(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return EditTextCore(text, -1, false, style, options); }
        // Asks for a multi-line keyboard, unlike its three siblings.
        public static string EditTextSingleLineLimitedStyled(string text, int maxLength, GUIStyle style, params GUIAutoLayoutOption[] options) { return EditTextCore(text, maxLength, true, style, options); }
        public static string EditTextMultiLine(string text, params GUIAutoLayoutOption[] options) { return EditTextCore(text, -1, true, skin.textArea, options); }
        public static string EditTextMultiLineLimited(string text, int maxLength, params GUIAutoLayoutOption[] options) { return EditTextCore(text, maxLength, true, skin.textArea, options); }
        public static string EditTextMultiLineStyled(string text, GUIStyle style, params GUIAutoLayoutOption[] options) { return EditTextCore(text, -1, true, style, options); }
        public static string EditTextMultiLineLimitedStyled(string text, int maxLength, GUIStyle style, params GUIAutoLayoutOption[] options) { return EditTextCore(text, maxLength, true, style, options); }

        // While the field is edited it is measured with the pending composition text after its
        // own, so it grows as the input method composes.
        public static string EditTextCore(string text, int maxLength, bool multiLine, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            int id = GUIUtility.GetControlID(FocusType.KeyboardInput);
            bool editing = GUIUtility.keyboardControl == id;
            GUIContent content = GUIContent.Scratch(editing ? text + Input.compositionString : text);
            Rect rect = GUILayoutUtility.ReserveRect(content, style, options);
            if (editing)
                content = GUIContent.Scratch(text);
            GUI.EditTextCore(rect, id, content, multiLine, maxLength, style, null, '\0');
            return content.text;
        }

        public static string EditPassword(string password, char maskChar, params GUIAutoLayoutOption[] options) { return EditPasswordLimitedStyled(password, maskChar, -1, skin.textField, options); }
        public static string EditPasswordLimited(string password, char maskChar, int maxLength, params GUIAutoLayoutOption[] options) { return EditPasswordLimitedStyled(password, maskChar, maxLength, skin.textField, options); }
        public static string EditPasswordStyled(string password, char maskChar, GUIStyle style, params GUIAutoLayoutOption[] options) { return EditPasswordLimitedStyled(password, maskChar, -1, style, options); }

        // Measured with the skin's text-field style whatever style draws it.
        public static string EditPasswordLimitedStyled(string password, char maskChar, int maxLength, GUIStyle style, params GUIAutoLayoutOption[] options)
        {
            GUIContent content = GUIContent.Scratch(GUI.MaskedText(password, maskChar));
            Rect rect = GUILayoutUtility.ReserveRect(content, skin.textField, options);
            return GUI.EditPasswordLimitedStyled(rect, password, maskChar, maxLength, style);
        }
    }
}
