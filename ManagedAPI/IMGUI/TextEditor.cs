using System;
using System.Collections.Generic;

namespace VortaEngine
{
    // The editing state of one GUI text field (kept per control ID by GUIUtility.GetStateRecord)
    // and every cursor, selection and editing operation on it. All indices are UTF-16 units of
    // content.text; callers keep caretIndex and anchorIndex within 0..length between operations.
    public partial class TextEditor
    {
        public enum DragUnit : byte
        {
            Words = 0,
            Paragraphs = 1,
        }

        public enum CharClass
        {
            LetterLike = 0,
            Symbol = 1,
            WhiteSpace = 3,
        }

        // 8, 9, 24 and 25 are reserved and perform nothing.
        public enum TextEditOp
        {
            CaretLeft = 0, CaretRight = 1, CaretUp = 2, CaretDown = 3, CaretLineStart = 4, CaretLineEnd = 5,
            CaretTextStart = 6, CaretTextEnd = 7, CaretVisualLineStart = 10, CaretVisualLineEnd = 11,
            CaretWordLeft = 12, CaretWordRight = 13, CaretParagraphNext = 14, CaretParagraphPrev = 15,
            CaretNextWordStart = 16, CaretPrevWordEnd = 17, ExtendLeft = 18, ExtendRight = 19, ExtendUp = 20,
            ExtendDown = 21, ExtendTextStart = 22, ExtendTextEnd = 23, GrowVisualLineStart = 26,
            GrowVisualLineEnd = 27, ExtendVisualLineStart = 28, ExtendVisualLineEnd = 29, ExtendWordLeft = 30,
            ExtendWordRight = 31, ExtendPrevWordEnd = 32, ExtendNextWordStart = 33, ExtendParagraphPrev = 34,
            ExtendParagraphNext = 35, Delete = 36, Backspace = 37, EraseWordBack = 38, EraseWordForward = 39,
            EraseLineBack = 40, Cut = 41, Copy = 42, Paste = 43, SelectAll = 44, ClearSelection = 45,
        }

        // The on-screen keyboard the field opened; owned by the platform's keyboard service.
        public TouchScreenKeyboard keyboard;
        public GUIContent content = new GUIContent();
        public GUIStyle style = GUIStyle.plain;
        public string backupText;
        public int caretIndex;
        public int anchorIndex;
        public int controlID;
        public Rect position;
        public bool multiline;
        public bool columnKept;
        public bool isPassword;
        public bool hasFocus;
        public Vector2 scrollOffset = Vector2.zero;
        public Vector2 caretPixelPos;
        public Vector2 anchorPixelPos;
        public bool dragByUnits;
        public int dragStartIndex;
        public DragUnit dragUnit = DragUnit.Words;
        public bool freshSelection;
        public int altCaretIndex = -1;
        public int backupCaretIndex;
        public int backupAnchorIndex;

        // Built on the first key event, for the running platform's key group.
        public static Dictionary<Event, TextEditOp> keyMap;

        public TextEditor()
        {
        }

        private string Text { get { return content.text ?? ""; } set { content.text = value; } }
        private int Length { get { return Text.Length; } }

        // ---- State and focus ----

        public void ForgetColumn()
        {
            columnKept = false;
            altCaretIndex = -1;
        }

        public void GainFocus()
        {
            if (multiline)
                caretIndex = anchorIndex = 0;
            else
                SelectAll();
            hasFocus = true;
        }

        public void LoseFocus()
        {
            hasFocus = false;
            scrollOffset = Vector2.zero;
        }

        public void ClampIndices()
        {
            int keyboardControl = GUIUtility.keyboardControl;
            if (hasFocus && controlID != keyboardControl)
            {
                hasFocus = false;
                scrollOffset = Vector2.zero;
            }
            if (!hasFocus && controlID == keyboardControl)
                GainFocus();
            int length = Length;
            caretIndex = Math.Max(0, Math.Min(caretIndex, length));
            anchorIndex = Math.Max(0, Math.Min(anchorIndex, length));
            if (altCaretIndex > length)
                altCaretIndex = length;
        }

        public void Backup()
        {
            backupText = content.text;
            backupCaretIndex = caretIndex;
            backupAnchorIndex = anchorIndex;
        }

        public void Restore()
        {
            content.text = backupText;
            caretIndex = backupCaretIndex;
            anchorIndex = backupAnchorIndex;
        }

        public bool hasSelection { get { return caretIndex != anchorIndex; } }

        public string SelectedText
        {
            get
            {
                LowerIndicesToLength();
                if (caretIndex == anchorIndex)
                    return "";
                int from = Math.Min(caretIndex, anchorIndex);
                return Text.Substring(from, Math.Max(caretIndex, anchorIndex) - from);
            }
        }

        // The stored graphical positions stay while columnKept is set.
        public void KeepColumn()
        {
            if (columnKept)
                return;
            caretPixelPos = PixelPosition(caretIndex);
            anchorPixelPos = PixelPosition(anchorIndex);
            columnKept = false;
        }

        private void LowerIndicesToLength()
        {
            int length = Length;
            if (caretIndex > length)
                caretIndex = length;
            if (anchorIndex > length)
                anchorIndex = length;
        }

        private Vector2 PixelPosition(int index)
        {
            return style.GetCursorPixelPosition(position, content, index);
        }

        private int IndexAt(Vector2 point)
        {
            return style.GetCursorStringIndex(position, content, point);
        }

        private int SelectionStart { get { return Math.Min(caretIndex, anchorIndex); } }
        private int SelectionEnd { get { return Math.Max(caretIndex, anchorIndex); } }

        private void CollapseTo(int index)
        {
            caretIndex = anchorIndex = index;
        }

        private void RemoveRange(int from, int to)
        {
            Text = Text.Remove(from, to - from);
        }

        // ---- Editing ----

        public bool EraseSelection()
        {
            LowerIndicesToLength();
            if (caretIndex == anchorIndex)
                return false;
            int from = SelectionStart;
            RemoveRange(from, SelectionEnd);
            CollapseTo(from);
            ForgetColumn();
            return true;
        }

        public void PutOverSelection(string replacement)
        {
            EraseSelection();
            Text = Text.Insert(caretIndex, replacement);
            CollapseTo(caretIndex + replacement.Length);
            ForgetColumn();
        }

        public void Insert(char c)
        {
            PutOverSelection(c.ToString());
        }

        public bool Delete()
        {
            if (hasSelection)
            {
                EraseSelection();
                return true;
            }
            if (caretIndex >= Length)
                return false;
            RemoveRange(caretIndex, caretIndex + 1);
            return true;
        }

        public bool Backspace()
        {
            if (hasSelection)
            {
                EraseSelection();
                return true;
            }
            if (caretIndex <= 0)
                return false;
            RemoveRange(caretIndex - 1, caretIndex);
            CollapseTo(caretIndex - 1);
            ForgetColumn();
            return true;
        }

        public bool EraseWordBack()
        {
            if (hasSelection)
            {
                EraseSelection();
                return true;
            }
            int p = PrevWordEnd(caretIndex);
            if (p == caretIndex)
                return false;
            RemoveRange(p, caretIndex);
            CollapseTo(p);
            return true;
        }

        public bool EraseWordForward()
        {
            if (hasSelection)
            {
                EraseSelection();
                return true;
            }
            int p = NextWordStart(caretIndex);
            if (caretIndex >= Length)
                return false;
            RemoveRange(caretIndex, p);
            return true;
        }

        public bool EraseLineBack()
        {
            if (hasSelection)
            {
                EraseSelection();
                return true;
            }
            int p = LineStartBefore(caretIndex);
            if (p == caretIndex)
                return false;
            RemoveRange(p, caretIndex);
            CollapseTo(p);
            return true;
        }

        // Moves the selected text to the drop point. A drop point strictly inside the selection
        // would copy part of the text over itself, so such a drop leaves the text alone.
        public void DropSelectionAtAltCaret()
        {
            if (altCaretIndex == -1)
                return;
            int drop = altCaretIndex;
            if (drop > SelectionStart && drop < SelectionEnd)
                return;
            string moved = SelectedText;
            Text = Text.Insert(drop, moved);
            if (drop < caretIndex)
            {
                caretIndex += moved.Length;
                anchorIndex += moved.Length;
            }
            EraseSelection();
            CollapseTo(drop);
            ForgetColumn();
        }

        public void Copy()
        {
            if (caretIndex == anchorIndex || isPassword)
                return;
            GUIUtility.systemCopyBuffer = Text.Substring(SelectionStart, SelectionEnd - SelectionStart);
        }

        public bool Cut()
        {
            if (isPassword)
                return false;
            Copy();
            return EraseSelection();
        }

        // The buffer goes in unchanged, line feeds included, also into a single-line field.
        public bool Paste()
        {
            string pasted = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(pasted))
                return false;
            PutOverSelection(pasted);
            return true;
        }

        public bool CanPaste()
        {
            return !string.IsNullOrEmpty(GUIUtility.systemCopyBuffer);
        }

        // ---- Moves ----

        public void CaretLeft()
        {
            if (caretIndex == anchorIndex)
                CollapseTo(Math.Max(caretIndex - 1, 0));
            else
                CollapseTo(SelectionStart);
            ForgetColumn();
        }

        public void CaretRight()
        {
            ForgetColumn();
            if (caretIndex == anchorIndex)
            {
                caretIndex += 1;
                ClampIndices();
                anchorIndex = caretIndex;
            }
            else
                CollapseTo(SelectionEnd);
        }

        public void CaretUp()
        {
            CollapseTo(SelectionEnd);
            KeepColumn();
            caretPixelPos.y -= 1;
            CollapseTo(IndexAt(caretPixelPos));
            if (caretIndex <= 0)
                ForgetColumn();
        }

        public void CaretDown()
        {
            CollapseTo(SelectionStart);
            KeepColumn();
            caretPixelPos.y += style.lineHeight + 5;
            CollapseTo(IndexAt(caretPixelPos));
            if (caretIndex == Length)
                ForgetColumn();
        }

        public void CaretLineStart()
        {
            CollapseTo(LineStartBefore(SelectionStart));
        }

        public void CaretLineEnd()
        {
            int from = SelectionEnd;
            int feed = from < Length ? Text.IndexOf('\n', from) : -1;
            CollapseTo(feed >= 0 ? feed : Length);
        }

        public void CaretVisualLineStart()
        {
            CollapseTo(VisualLineStart(SelectionStart));
        }

        public void CaretVisualLineEnd()
        {
            CollapseTo(VisualLineEnd(SelectionEnd));
        }

        public void CaretTextStart()
        {
            CollapseTo(0);
        }

        public void CaretTextEnd()
        {
            CollapseTo(Length);
        }

        public void CaretParagraphNext()
        {
            caretIndex = SelectionEnd;
            if (caretIndex < Length)
                CollapseTo(NextFeedOrLength(caretIndex + 1));
        }

        public void CaretParagraphPrev()
        {
            caretIndex = SelectionStart;
            CollapseTo(caretIndex > 1 ? ParagraphStartBefore(caretIndex) : 0);
        }

        public void CaretWordRight()
        {
            CollapseTo(NextSeparator(SelectionEnd));
            ForgetColumn();
        }

        public void CaretWordLeft()
        {
            CollapseTo(PrevSeparator(SelectionStart));
        }

        public void CaretNextWordStart()
        {
            ForgetColumn();
            if (hasSelection)
                CaretRight();
            else
                CollapseTo(NextWordStart(caretIndex));
        }

        public void CaretPrevWordEnd()
        {
            ForgetColumn();
            if (hasSelection)
                CaretLeft();
            else
                CollapseTo(PrevWordEnd(caretIndex));
        }

        public void ClearSelection()
        {
            anchorIndex = caretIndex;
            ForgetColumn();
        }

        public void SelectAll()
        {
            caretIndex = 0;
            anchorIndex = Length;
            ForgetColumn();
        }

        // ---- Selection growth (the anchor stays unless stated) ----

        public void ExtendLeft()
        {
            if (freshSelection && caretIndex > anchorIndex)
                SwapEnds();
            freshSelection = false;
            caretIndex = Math.Max(caretIndex - 1, 0);
        }

        public void ExtendRight()
        {
            if (freshSelection && caretIndex < anchorIndex)
                SwapEnds();
            freshSelection = false;
            caretIndex = Math.Min(caretIndex + 1, Length);
        }

        public void ExtendUp()
        {
            KeepColumn();
            caretPixelPos.y -= 1;
            caretIndex = IndexAt(caretPixelPos);
        }

        public void ExtendDown()
        {
            KeepColumn();
            caretPixelPos.y += style.lineHeight + 5;
            caretIndex = IndexAt(caretPixelPos);
        }

        public void ExtendTextStart()
        {
            caretIndex = 0;
        }

        public void ExtendTextEnd()
        {
            caretIndex = Length;
        }

        public void ExtendVisualLineStart()
        {
            ForgetColumn();
            caretIndex = VisualLineStart(caretIndex);
        }

        public void ExtendVisualLineEnd()
        {
            ForgetColumn();
            caretIndex = VisualLineEnd(caretIndex);
        }

        public void GrowVisualLineStart()
        {
            ForgetColumn();
            if (caretIndex < anchorIndex)
                caretIndex = VisualLineStart(caretIndex);
            else
            {
                int oldCaret = caretIndex;
                caretIndex = VisualLineStart(anchorIndex);
                anchorIndex = oldCaret;
            }
        }

        public void GrowVisualLineEnd()
        {
            ForgetColumn();
            if (caretIndex > anchorIndex)
                caretIndex = VisualLineEnd(caretIndex);
            else
            {
                int oldCaret = caretIndex;
                caretIndex = VisualLineEnd(anchorIndex);
                anchorIndex = oldCaret;
            }
        }

        public void ExtendWordRight()
        {
            ForgetColumn();
            int keep = anchorIndex;
            bool below = caretIndex < keep;
            anchorIndex = caretIndex;
            CaretWordRight();
            anchorIndex = keep;
            if (below)
                caretIndex = Math.Min(caretIndex, keep);
        }

        public void ExtendWordLeft()
        {
            ForgetColumn();
            int keep = anchorIndex;
            bool above = caretIndex > keep;
            anchorIndex = caretIndex;
            CaretWordLeft();
            anchorIndex = keep;
            if (above)
                caretIndex = Math.Max(caretIndex, keep);
        }

        public void ExtendNextWordStart()
        {
            ForgetColumn();
            caretIndex = NextWordStart(caretIndex);
        }

        public void ExtendPrevWordEnd()
        {
            ForgetColumn();
            caretIndex = PrevWordEnd(caretIndex);
        }

        public void ExtendParagraphNext()
        {
            ForgetColumn();
            bool behind = caretIndex < anchorIndex;
            if (caretIndex < Length)
                caretIndex = NextFeedOrLength(caretIndex + 1);
            if (behind && caretIndex > anchorIndex)
                caretIndex = anchorIndex;
        }

        public void ExtendParagraphPrev()
        {
            ForgetColumn();
            bool ahead = caretIndex > anchorIndex;
            if (caretIndex > 1)
            {
                caretIndex = ParagraphStartBefore(caretIndex);
                if (ahead && caretIndex < anchorIndex)
                    caretIndex = anchorIndex;
            }
            else
                CollapseTo(0);
        }

        public void SelectWordAt()
        {
            ForgetColumn();
            anchorIndex = caretIndex;
            int length = Length;
            if (length == 0)
                return;
            if (caretIndex >= length)
                caretIndex = length - 1;
            if (anchorIndex >= length)
                anchorIndex = length - 1;
            caretIndex = ClassRunEnd(caretIndex, 1);
            anchorIndex = ClassRunEnd(anchorIndex, -1);
            freshSelection = true;
        }

        public void SelectParagraphAt()
        {
            ForgetColumn();
            if (caretIndex < Length)
            {
                int feed = Text.IndexOf('\n', caretIndex);
                caretIndex = feed < 0 ? Length : feed + 1;
            }
            if (anchorIndex != 0)
                anchorIndex = LastFeedAtOrBefore(anchorIndex - 1) + 1;
        }

        private void SwapEnds()
        {
            int keep = caretIndex;
            caretIndex = anchorIndex;
            anchorIndex = keep;
        }

        // ---- Mouse (points in field coordinates) ----

        public void PlaceCaretAt(Vector2 point)
        {
            anchorIndex = IndexAt(point + scrollOffset);
            Event current = Event.current;
            if (current == null || !current.shift)
                caretIndex = anchorIndex;
            ClampIndices();
        }

        public void PlaceAltCaretAt(Vector2 point)
        {
            altCaretIndex = IndexAt(point + scrollOffset);
            ClampIndices();
        }

        public bool PointInSelection(Vector2 point)
        {
            int i = IndexAt(point + scrollOffset);
            return SelectionStart < i && i < SelectionEnd;
        }

        public void ExtendSelectionTo(Vector2 point)
        {
            ExtendSelectionToIndex(IndexAt(point + scrollOffset));
        }

        // The drag's work once the point is a string index.
        internal void ExtendSelectionToIndex(int i)
        {
            if (!dragByUnits)
            {
                caretIndex = i;
                return;
            }
            int length = Length;
            if (dragUnit == DragUnit.Paragraphs)
            {
                if (i < dragStartIndex)
                {
                    caretIndex = i < 2 ? 0 : LastFeedAtOrBefore(i - 2) + 1;
                    // A start at the very end searches from the last character; the anchor
                    // never goes below the text's start.
                    anchorIndex = Math.Max(0, LastFeedAtOrBefore(Math.Min(dragStartIndex, length - 1)));
                }
                else
                {
                    if (i >= length)
                        caretIndex = length;
                    else
                    {
                        int feed = i + 1 < length ? Text.IndexOf('\n', i + 1) : -1;
                        caretIndex = feed < 0 ? length : feed + 1;
                    }
                    anchorIndex = dragStartIndex < 2 ? 0 : LastFeedAtOrBefore(dragStartIndex - 2) + 1;
                }
                return;
            }
            if (i < dragStartIndex)
            {
                caretIndex = ClassRunEnd(i, -1);
                anchorIndex = ClassRunEnd(dragStartIndex, 1);
            }
            else
            {
                if (i >= length)
                    i = length - 1;
                caretIndex = ClassRunEnd(i, 1);
                anchorIndex = ClassRunEnd(dragStartIndex - 1, -1);
            }
        }

        public void SetDragByUnits(bool on)
        {
            dragByUnits = on;
            dragStartIndex = caretIndex;
        }

        public void SetDragUnit(DragUnit unit)
        {
            dragUnit = unit;
        }

        // ---- Word and line searches ----

        public int VisualLineStart(int index)
        {
            Vector2 point = PixelPosition(index);
            point.x = 0;
            return IndexAt(point);
        }

        public int VisualLineEnd(int index)
        {
            Vector2 point = PixelPosition(index);
            point.x += 5000;
            return IndexAt(point);
        }

        public static bool IsWordChar(char c)
        {
            return char.IsLetterOrDigit(c) || c == '\'';
        }

        public static CharClass ClassifyChar(char c)
        {
            if (char.IsWhiteSpace(c))
                return CharClass.WhiteSpace;
            if (IsWordChar(c))
                return CharClass.LetterLike;
            return CharClass.Symbol;
        }

        public int NextSeparator(int i)
        {
            string text = Text;
            int length = text.Length;
            while (i < length && !IsWordChar(text[i]))
                i++;
            while (i < length && IsWordChar(text[i]))
                i++;
            return i;
        }

        public int PrevSeparator(int i)
        {
            string text = Text;
            i--;
            while (i > 0 && !IsWordChar(text[i]))
                i--;
            while (i >= 0 && IsWordChar(text[i]))
                i--;
            return i + 1;
        }

        public int NextWordStart(int p)
        {
            string text = Text;
            int length = text.Length;
            if (p == length)
                return p;
            char c = text[p];
            CharClass k = ClassifyChar(c);
            int q;
            if (k == CharClass.WhiteSpace)
            {
                if (c == '\t' || c == '\n')
                    return p + 1;
                q = p;
            }
            else
            {
                q = p + 1;
                while (q < length && ClassifyChar(text[q]) == k)
                    q++;
            }
            if (q != length && text[q] == ' ')
            {
                while (q < length && char.IsWhiteSpace(text[q]))
                    q++;
            }
            return q;
        }

        public int PrevWordEnd(int p)
        {
            if (p == 0)
                return 0;
            string text = Text;
            int q = p - 1;
            while (q > 0 && text[q] == ' ')
                q--;
            CharClass k = ClassifyChar(text[q]);
            if (k != CharClass.WhiteSpace)
            {
                while (q > 0 && ClassifyChar(text[q - 1]) == k)
                    q--;
            }
            return q;
        }

        // The end of the run of characters of p's class in the direction (+1 or -1).
        public int ClassRunEnd(int p, int direction)
        {
            string text = Text;
            int length = text.Length;
            if (p >= length || p < 0)
                return p;
            CharClass k = ClassifyChar(text[p]);
            do
            {
                p += direction;
                if (p < 0)
                    return 0;
                if (p >= length)
                    return length;
            }
            while (ClassifyChar(text[p]) == k);
            return direction == 1 ? p : p + 1;
        }

        private int LastFeedAtOrBefore(int index)
        {
            if (index < 0 || Length == 0)
                return -1;
            return Text.LastIndexOf('\n', Math.Min(index, Length - 1));
        }

        // Just after the last line feed before index, 0 without one.
        private int LineStartBefore(int index)
        {
            return index > 0 ? LastFeedAtOrBefore(index - 1) + 1 : 0;
        }

        private int ParagraphStartBefore(int index)
        {
            return LastFeedAtOrBefore(index - 2) + 1;
        }

        private int NextFeedOrLength(int from)
        {
            int feed = from < Length ? Text.IndexOf('\n', from) : -1;
            return feed < 0 ? Length : feed;
        }
    }
}
