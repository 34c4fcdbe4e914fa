namespace VortaEngine
{
    // Text fields, text areas and password fields. Editing happens in the on-screen keyboard: a
    // press on a field opens it with the field's text, repaints show what the keyboard holds, and
    // its completion ends the edit and sets GUI.changed. The fields react to no key events. Each
    // member passes its own multi-line flag to the editor and the keyboard.
    public partial class GUI
    {
        public static string EditTextSingleLine(Rect position, string text)
        {
            return EditTextField(position, text, false, -1, currentSkin.textField);
        }

        public static string EditTextSingleLineLimited(Rect position, string text, int maxLength)
        {
            return EditTextField(position, text, false, maxLength, currentSkin.textField);
        }

        public static string EditTextSingleLineStyled(Rect position, string text, GUIStyle style)
        {
            return EditTextField(position, text, false, -1, style);
        }

        public static string EditTextSingleLineLimitedStyled(Rect position, string text, int maxLength, GUIStyle style)
        {
            return EditTextField(position, text, true, maxLength, style);
        }

        public static string EditTextMultiLine(Rect position, string text)
        {
            return EditTextField(position, text, true, -1, currentSkin.textArea);
        }

        public static string EditTextMultiLineLimited(Rect position, string text, int maxLength)
        {
            return EditTextField(position, text, true, maxLength, currentSkin.textArea);
        }

        public static string EditTextMultiLineStyled(Rect position, string text, GUIStyle style)
        {
            return EditTextField(position, text, true, -1, style);
        }

        public static string EditTextMultiLineLimitedStyled(Rect position, string text, int maxLength, GUIStyle style)
        {
            return EditTextField(position, text, false, maxLength, style);
        }

        public static string EditTextMultiLineContent(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(0, FocusType.KeyboardInput, position);
            GUIContent shown = GUIContent.Scratch(content.text, content.image);
            EditTextCore(position, id, shown, false, maxLength, style, null, '\0');
            return shown.text;
        }

        public static string EditPassword(Rect position, string password, char maskChar)
        {
            return EditPasswordLimitedStyled(position, password, maskChar, -1, currentSkin.textField);
        }

        public static string EditPasswordLimited(Rect position, string password, char maskChar, int maxLength)
        {
            return EditPasswordLimitedStyled(position, password, maskChar, maxLength, currentSkin.textField);
        }

        public static string EditPasswordStyled(Rect position, string password, char maskChar, GUIStyle style)
        {
            return EditPasswordLimitedStyled(position, password, maskChar, -1, style);
        }

        // Draws masks, opens a secure keyboard with the real password, and returns the real
        // password; the keyboard's text replaces it in the repaint in which the keyboard is done.
        public static string EditPasswordLimitedStyled(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            GUIContent shown = GUIContent.Scratch(MaskedText(password, maskChar));
            bool wasChanged = changed;
            changed = false;
            int id = GUIUtility.GetControlID(0, FocusType.KeyboardInput);
            EditTextCore(position, id, shown, false, maxLength, style, password, maskChar);
            bool nowChanged = changed;
            if (nowChanged)
                password = shown.text;
            changed = nowChanged || wasChanged;
            return password;
        }

        // The text members' common path: an ID of hint 0 for the rect, the text in the shared
        // content, no secure text.
        private static string EditTextField(Rect position, string text, bool multiline, int maxLength, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(0, FocusType.KeyboardInput, position);
            GUIContent shown = GUIContent.Scratch(text);
            EditTextCore(position, id, shown, multiline, maxLength, style, null, '\0');
            return shown.text;
        }

        // Masks on repaints and presses, where the field is drawn or hit; the password itself on
        // every other event.
        public static string MaskedText(string password, char maskChar)
        {
            Event current = Event.current;
            EventType type = current != null ? current.type : EventType.Ignore;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return "".PadRight(password.Length, maskChar);
            return password;
        }

        public static void EditTextCore(Rect position, int id, GUIContent content, bool multiline, int maxLength, GUIStyle style,
                                        string secureText, char maskChar)
        {
            content.text = CutToMaximumLength(content.text, maxLength);
            GUIUtility.CheckGUIPassActive();
            TextEditor editor = (TextEditor)GUIUtility.GetStateRecord(typeof(TextEditor), id);
            editor.content.text = content.text;
            editor.Backup();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.ClampIndices();

            Event current = Event.current;
            if (current.type == EventType.MouseDown)
            {
                if (position.ContainsPoint(current.mousePosition))
                    OpenFieldKeyboard(editor, id, content, multiline, secureText, current);
                return;
            }
            if (current.type != EventType.Repaint)
                return;

            if (editor.keyboard != null)
            {
                content.text = CutToMaximumLength(editor.keyboard.text, maxLength);
                if (editor.keyboard.done)
                {
                    editor.keyboard = null;
                    changed = true;
                }
            }
            string realText = content.text;
            if (secureText != null)
                content.text = MaskedText(realText, maskChar);
            style.Draw(position, content, id, false);
            content.text = realText;
        }

        private static void OpenFieldKeyboard(TextEditor editor, int id, GUIContent content, bool multiline, string secureText, Event current)
        {
            GUIUtility.hotControlId = id;
            if (keyboardTextField != -1 && keyboardTextField != id)
            {
                // The field that had the keyboard keeps its last repainted text.
                TextEditor previous = GUIControlStateCache.Find(typeof(TextEditor), keyboardTextField) as TextEditor;
                if (previous != null)
                    previous.keyboard = null;
            }
            keyboardTextField = id;
            if (GUIUtility.keyboardControl != id)
                GUIUtility.keyboardControl = id;
            string opened = secureText != null ? secureText : content.text;
            editor.keyboard = TouchScreenKeyboard.Open(opened, TouchScreenKeyboardType.Default, true, multiline, secureText != null);
            current.Use();
        }

        // At most maxLength UTF-16 units (none for -1), never ending in half a surrogate pair.
        private static string CutToMaximumLength(string text, int maxLength)
        {
            if (text == null || maxLength < 0 || text.Length <= maxLength)
                return text;
            int keep = maxLength;
            if (keep > 0 && char.IsHighSurrogate(text[keep - 1]))
                keep--;
            return text.Substring(0, keep);
        }
    }
}
