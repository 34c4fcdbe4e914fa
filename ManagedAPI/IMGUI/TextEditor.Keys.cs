using System;
using System.Collections.Generic;

namespace VortaEngine
{
    // Key bindings, the operation switch and the drawing of a focused field.
    public partial class TextEditor
    {
        // The platforms whose keys follow group A; every other one (this one included) binds B.
        private static bool UsesKeyGroupA(int platform)
        {
            return platform == 0 || platform == 1 || platform == 3 || platform == 4;
        }

        // Runs the bound operation for the event; caps lock does not matter and the event's
        // modifiers are as they were afterwards.
        public bool ProcessKeyEvent(Event e)
        {
            BuildKeyMap();
            EventModifiers saved = e.modifiers;
            e.modifiers = saved & ~EventModifiers.CapsLock;
            TextEditOp op;
            bool bound = keyMap.TryGetValue(e, out op);
            e.modifiers = saved;
            if (!bound)
                return false;
            RunOperation(op);
            return true;
        }

        public static void BindKey(string key, TextEditOp op)
        {
            keyMap[Event.FromKeyString(key)] = op;
        }

        public static void BuildKeyMap()
        {
            if (keyMap != null)
                return;
            keyMap = new Dictionary<Event, TextEditOp>();
            BindKey("left", TextEditOp.CaretLeft);
            BindKey("right", TextEditOp.CaretRight);
            BindKey("up", TextEditOp.CaretUp);
            BindKey("down", TextEditOp.CaretDown);
            BindKey("#left", TextEditOp.ExtendLeft);
            BindKey("#right", TextEditOp.ExtendRight);
            BindKey("#up", TextEditOp.ExtendUp);
            BindKey("#down", TextEditOp.ExtendDown);
            BindKey("delete", TextEditOp.Delete);
            BindKey("backspace", TextEditOp.Backspace);
            BindKey("#backspace", TextEditOp.Backspace);
            if (UsesKeyGroupA(Application.platform))
                BindGroupA();
            else
                BindGroupB();
        }

        private static void BindGroupA()
        {
            BindKey("%left", TextEditOp.CaretVisualLineStart);
            BindKey("%right", TextEditOp.CaretVisualLineEnd);
            BindKey("&left", TextEditOp.CaretWordLeft);
            BindKey("&right", TextEditOp.CaretWordRight);
            BindKey("&up", TextEditOp.CaretParagraphPrev);
            BindKey("&down", TextEditOp.CaretParagraphNext);
            BindKey("^left", TextEditOp.CaretVisualLineStart);
            BindKey("^right", TextEditOp.CaretVisualLineEnd);
            BindKey("^up", TextEditOp.CaretTextStart);
            BindKey("^down", TextEditOp.CaretTextEnd);
            BindKey("#home", TextEditOp.ExtendTextStart);
            BindKey("#end", TextEditOp.ExtendTextEnd);
            BindKey("#^left", TextEditOp.GrowVisualLineStart);
            BindKey("#^right", TextEditOp.GrowVisualLineEnd);
            BindKey("#^up", TextEditOp.ExtendParagraphPrev);
            BindKey("#^down", TextEditOp.ExtendParagraphNext);
            BindKey("#&left", TextEditOp.ExtendWordLeft);
            BindKey("#&right", TextEditOp.ExtendWordRight);
            BindKey("#&up", TextEditOp.ExtendParagraphPrev);
            BindKey("#&down", TextEditOp.ExtendParagraphNext);
            BindKey("#%left", TextEditOp.GrowVisualLineStart);
            BindKey("#%right", TextEditOp.GrowVisualLineEnd);
            BindKey("#%up", TextEditOp.ExtendTextStart);
            BindKey("#%down", TextEditOp.ExtendTextEnd);
            BindKey("%a", TextEditOp.SelectAll);
            BindKey("%x", TextEditOp.Cut);
            BindKey("%c", TextEditOp.Copy);
            BindKey("%v", TextEditOp.Paste);
            BindKey("^d", TextEditOp.Delete);
            BindKey("^h", TextEditOp.Backspace);
            BindKey("^b", TextEditOp.CaretLeft);
            BindKey("^f", TextEditOp.CaretRight);
            BindKey("^a", TextEditOp.CaretLineStart);
            BindKey("^e", TextEditOp.CaretLineEnd);
            BindKey("&delete", TextEditOp.EraseWordForward);
            BindKey("&backspace", TextEditOp.EraseWordBack);
            BindKey("%backspace", TextEditOp.EraseLineBack);
        }

        private static void BindGroupB()
        {
            BindKey("home", TextEditOp.CaretVisualLineStart);
            BindKey("end", TextEditOp.CaretVisualLineEnd);
            BindKey("^left", TextEditOp.CaretWordLeft);
            BindKey("^right", TextEditOp.CaretWordRight);
            BindKey("^up", TextEditOp.CaretParagraphPrev);
            BindKey("^down", TextEditOp.CaretParagraphNext);
            BindKey("%left", TextEditOp.CaretPrevWordEnd);
            BindKey("%right", TextEditOp.CaretNextWordStart);
            BindKey("%up", TextEditOp.CaretParagraphPrev);
            BindKey("%down", TextEditOp.CaretParagraphNext);
            BindKey("#^left", TextEditOp.ExtendPrevWordEnd);
            BindKey("#^right", TextEditOp.ExtendNextWordStart);
            BindKey("#^up", TextEditOp.ExtendParagraphPrev);
            BindKey("#^down", TextEditOp.ExtendParagraphNext);
            BindKey("#home", TextEditOp.ExtendVisualLineStart);
            BindKey("#end", TextEditOp.ExtendVisualLineEnd);
            BindKey("^delete", TextEditOp.EraseWordForward);
            BindKey("^backspace", TextEditOp.EraseWordBack);
            BindKey("%backspace", TextEditOp.EraseLineBack);
            BindKey("^a", TextEditOp.SelectAll);
            BindKey("^x", TextEditOp.Cut);
            BindKey("^c", TextEditOp.Copy);
            BindKey("^v", TextEditOp.Paste);
            BindKey("#delete", TextEditOp.Cut);
            BindKey("^insert", TextEditOp.Copy);
            BindKey("#insert", TextEditOp.Paste);
        }

        // The results of the editing operations; moves report no change.
        public bool RunOperation(TextEditOp operation)
        {
            switch (operation)
            {
                case TextEditOp.CaretLeft: CaretLeft(); break;
                case TextEditOp.CaretRight: CaretRight(); break;
                case TextEditOp.CaretUp: CaretUp(); break;
                case TextEditOp.CaretDown: CaretDown(); break;
                case TextEditOp.CaretLineStart: CaretLineStart(); break;
                case TextEditOp.CaretLineEnd: CaretLineEnd(); break;
                case TextEditOp.CaretTextStart: CaretTextStart(); break;
                case TextEditOp.CaretTextEnd: CaretTextEnd(); break;
                case TextEditOp.CaretVisualLineStart: CaretVisualLineStart(); break;
                case TextEditOp.CaretVisualLineEnd: CaretVisualLineEnd(); break;
                case TextEditOp.CaretWordLeft: CaretWordLeft(); break;
                case TextEditOp.CaretWordRight: CaretWordRight(); break;
                case TextEditOp.CaretParagraphNext: CaretParagraphNext(); break;
                case TextEditOp.CaretParagraphPrev: CaretParagraphPrev(); break;
                case TextEditOp.CaretNextWordStart: CaretNextWordStart(); break;
                case TextEditOp.CaretPrevWordEnd: CaretPrevWordEnd(); break;
                case TextEditOp.ExtendLeft: ExtendLeft(); break;
                case TextEditOp.ExtendRight: ExtendRight(); break;
                case TextEditOp.ExtendUp: ExtendUp(); break;
                case TextEditOp.ExtendDown: ExtendDown(); break;
                case TextEditOp.ExtendTextStart: ExtendTextStart(); break;
                case TextEditOp.ExtendTextEnd: ExtendTextEnd(); break;
                case TextEditOp.GrowVisualLineStart: GrowVisualLineStart(); break;
                case TextEditOp.GrowVisualLineEnd: GrowVisualLineEnd(); break;
                case TextEditOp.ExtendVisualLineStart: ExtendVisualLineStart(); break;
                case TextEditOp.ExtendVisualLineEnd: ExtendVisualLineEnd(); break;
                case TextEditOp.ExtendWordLeft: ExtendWordLeft(); break;
                case TextEditOp.ExtendWordRight: ExtendWordRight(); break;
                case TextEditOp.ExtendPrevWordEnd: ExtendPrevWordEnd(); break;
                case TextEditOp.ExtendNextWordStart: ExtendNextWordStart(); break;
                case TextEditOp.ExtendParagraphPrev: ExtendParagraphPrev(); break;
                case TextEditOp.ExtendParagraphNext: ExtendParagraphNext(); break;
                case TextEditOp.Delete: return Delete();
                case TextEditOp.Backspace: return Backspace();
                case TextEditOp.EraseWordBack: return EraseWordBack();
                case TextEditOp.EraseWordForward: return EraseWordForward();
                case TextEditOp.EraseLineBack: return EraseLineBack();
                case TextEditOp.Cut: return Cut();
                case TextEditOp.Copy: Copy(); break;
                case TextEditOp.Paste: return Paste();
                case TextEditOp.SelectAll: SelectAll(); break;
                case TextEditOp.ClearSelection: ClearSelection(); break;
                default:
                    Debug.LogMessage("Text editing operation not implemented: " + operation);
                    break;
            }
            return false;
        }

        // Draws the focused field: the text (with any input-method composition at the caret),
        // scrolled so the caret stays visible, with its caret or selection.
        public void DrawCaret(string text)
        {
            string realText = content.text;
            int k = caretIndex;
            string composition = Input.compositionString;
            bool composing = !string.IsNullOrEmpty(composition);
            if (composing)
            {
                content.text = text.Substring(0, caretIndex) + composition + text.Substring(anchorIndex);
                k += composition.Length;
            }
            else
                content.text = text;

            caretPixelPos = style.GetCursorPixelPosition(new Rect(0, 0, position.width, position.height), content, k);
            RectOffset padding = style.padding;
            Rect r = padding.Remove(position);
            float contentWidth = style.CalcSize(content).x;
            float contentHeight = style.CalcHeight(content, position.width);
            float lineHeight = style.lineHeight;

            if (contentWidth < position.width)
                scrollOffset.x = 0;
            else
            {
                if (caretPixelPos.x + 1 > scrollOffset.x + r.width)
                    scrollOffset.x = caretPixelPos.x - r.width;
                if (caretPixelPos.x < scrollOffset.x + padding.left)
                    scrollOffset.x = caretPixelPos.x - padding.left;
            }
            if (contentHeight < r.height)
                scrollOffset.y = 0;
            else
            {
                if (caretPixelPos.y + lineHeight > scrollOffset.y + r.height + padding.top)
                    scrollOffset.y = caretPixelPos.y - r.height - padding.top + lineHeight;
                if (caretPixelPos.y < scrollOffset.y + padding.top)
                    scrollOffset.y = caretPixelPos.y - padding.top;
            }
            if (scrollOffset.y > 0 && contentHeight - scrollOffset.y < r.height)
                scrollOffset.y = contentHeight - r.height - padding.top - padding.bottom;
            if (scrollOffset.y < 0)
                scrollOffset.y = 0;

            Vector2 savedOffset = style.contentOffset;
            style.contentOffset = savedOffset - scrollOffset;
            style.Internal_clipOffset = scrollOffset;
            Input.compositionCursorPos = caretPixelPos + new Vector2(position.x, position.y + lineHeight) - scrollOffset;
            if (composing)
                style.DrawWithTextSelection(position, content, controlID, caretIndex, caretIndex + composition.Length, true);
            else
                style.DrawWithTextSelection(position, content, controlID, caretIndex, anchorIndex);
            if (altCaretIndex != -1)
                style.DrawCursor(position, content, controlID, altCaretIndex);
            style.contentOffset = savedOffset;
            style.Internal_clipOffset = Vector2.zero;
            content.text = realText;
        }
    }
}
