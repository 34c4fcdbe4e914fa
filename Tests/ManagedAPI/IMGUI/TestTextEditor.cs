using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;

namespace VortaEngineTests
{
    // The text editor's operations on plain texts (no font: only the rules on indices), its key
    // map as this platform binds it, and the system copy buffer.
    public static class TestTextEditor
    {
        static TextEditor Editor(string text, int caret, int anchor)
        {
            TextEditor editor = new TextEditor();
            editor.content.text = text;
            editor.caretIndex = caret;
            editor.anchorIndex = anchor;
            // No field has this ID, so clamping never moves the focus.
            editor.controlID = -424242;
            return editor;
        }

        static string State(TextEditor e)
        {
            return "'" + e.content.text.Replace("\n", "\\n") + "' " + e.caretIndex + ":" + e.anchorIndex;
        }

        public static void EditingEdgeCasesLeaveTheTextAndIndicesAsSpecified()
        {
            var cases = new[]
            {
                new { name = "word right from 0", text = "ab cd", c = 0, s = 0, op = "CaretWordRight", result = "", after = "'ab cd' 2:2" },
                new { name = "word left from 5", text = "ab cd", c = 5, s = 5, op = "CaretWordLeft", result = "", after = "'ab cd' 3:3" },
                new { name = "next word start from 0", text = "ab cd", c = 0, s = 0, op = "CaretNextWordStart", result = "", after = "'ab cd' 3:3" },
                new { name = "prev word end from 5", text = "ab cd", c = 5, s = 5, op = "CaretPrevWordEnd", result = "", after = "'ab cd' 3:3" },
                new { name = "an apostrophe keeps a word whole", text = "don't go", c = 0, s = 0, op = "CaretWordRight", result = "", after = "'don't go' 5:5" },
                new { name = "backspace at 0", text = "abc", c = 0, s = 0, op = "Backspace", result = "False", after = "'abc' 0:0" },
                new { name = "delete at the end", text = "abc", c = 3, s = 3, op = "Delete", result = "False", after = "'abc' 3:3" },
                new { name = "backspace with a selection", text = "abcd", c = 3, s = 1, op = "Backspace", result = "True", after = "'ad' 1:1" },
                new { name = "delete with a selection", text = "abcd", c = 1, s = 3, op = "Delete", result = "True", after = "'ad' 1:1" },
                new { name = "backspace", text = "abc", c = 2, s = 2, op = "Backspace", result = "True", after = "'ac' 1:1" },
                new { name = "delete keeps the caret", text = "abc", c = 1, s = 1, op = "Delete", result = "True", after = "'ac' 1:1" },
                new { name = "caret right at the end stays", text = "abc", c = 3, s = 3, op = "CaretRight", result = "", after = "'abc' 3:3" },
                new { name = "caret left at 0 stays", text = "abc", c = 0, s = 0, op = "CaretLeft", result = "", after = "'abc' 0:0" },
                new { name = "caret left collapses to the left end", text = "abcd", c = 3, s = 1, op = "CaretLeft", result = "", after = "'abcd' 1:1" },
                new { name = "caret right collapses to the right end", text = "abcd", c = 1, s = 3, op = "CaretRight", result = "", after = "'abcd' 3:3" },
                new { name = "paragraph next without line feeds", text = "abc def", c = 1, s = 1, op = "CaretParagraphNext", result = "", after = "'abc def' 7:7" },
                new { name = "paragraph next stops at the feed", text = "ab\ncd\nef", c = 0, s = 0, op = "CaretParagraphNext", result = "", after = "'ab\\ncd\\nef' 2:2" },
                new { name = "paragraph prev from 1", text = "abc", c = 1, s = 1, op = "CaretParagraphPrev", result = "", after = "'abc' 0:0" },
                new { name = "paragraph prev to the line start", text = "ab\ncd\nef", c = 7, s = 7, op = "CaretParagraphPrev", result = "", after = "'ab\\ncd\\nef' 6:6" },
                new { name = "line start", text = "ab\ncd", c = 5, s = 4, op = "CaretLineStart", result = "", after = "'ab\\ncd' 3:3" },
                new { name = "line end stops before the feed", text = "ab\ncd", c = 1, s = 0, op = "CaretLineEnd", result = "", after = "'ab\\ncd' 2:2" },
                new { name = "erase word back", text = "ab cd", c = 5, s = 5, op = "EraseWordBack", result = "True", after = "'ab ' 3:3" },
                new { name = "erase word back at 0", text = "ab", c = 0, s = 0, op = "EraseWordBack", result = "False", after = "'ab' 0:0" },
                new { name = "erase word forward", text = "ab cd", c = 0, s = 0, op = "EraseWordForward", result = "True", after = "'cd' 0:0" },
                new { name = "erase word forward at the end", text = "ab", c = 2, s = 2, op = "EraseWordForward", result = "False", after = "'ab' 2:2" },
                new { name = "erase line back", text = "ab\ncd", c = 5, s = 5, op = "EraseLineBack", result = "True", after = "'ab\\n' 3:3" },
                new { name = "erase line back at a line start", text = "ab\ncd", c = 3, s = 3, op = "EraseLineBack", result = "False", after = "'ab\\ncd' 3:3" },
                new { name = "select all", text = "abc", c = 1, s = 1, op = "SelectAll", result = "", after = "'abc' 0:3" },
                new { name = "clear selection", text = "abc", c = 1, s = 3, op = "ClearSelection", result = "", after = "'abc' 1:1" },
                new { name = "extend word right", text = "ab cd", c = 0, s = 0, op = "ExtendWordRight", result = "", after = "'ab cd' 2:0" },
                new { name = "extend word right stops at the anchor", text = "ab cd", c = 0, s = 1, op = "ExtendWordRight", result = "", after = "'ab cd' 1:1" },
                new { name = "extend paragraph prev from 1", text = "abc", c = 1, s = 3, op = "ExtendParagraphPrev", result = "", after = "'abc' 0:0" },
                new { name = "extend paragraph next stops at the anchor", text = "ab\ncd", c = 0, s = 1, op = "ExtendParagraphNext", result = "", after = "'ab\\ncd' 1:1" },
                new { name = "select word at 5", text = "abc def", c = 5, s = 5, op = "SelectWordAt", result = "", after = "'abc def' 7:4" },
                new { name = "select word at the end", text = "abc def", c = 7, s = 7, op = "SelectWordAt", result = "", after = "'abc def' 7:4" },
                new { name = "select paragraph", text = "ab\ncd\nef", c = 4, s = 4, op = "SelectParagraphAt", result = "", after = "'ab\\ncd\\nef' 6:3" },
                new { name = "a reserved operation", text = "abc", c = 1, s = 1, op = "Reserved", result = "False", after = "'abc' 1:1" },
            };
            foreach (var c in cases)
            {
                TextEditor e = Editor(c.text, c.c, c.s);
                string result = "";
                switch (c.op)
                {
                    case "SelectWordAt": e.SelectWordAt(); break;
                    case "SelectParagraphAt": e.SelectParagraphAt(); break;
                    case "Reserved": result = e.RunOperation((TextEditor.TextEditOp)8).ToString(); break;
                    default:
                        TextEditor.TextEditOp op = (TextEditor.TextEditOp)Enum.Parse(typeof(TextEditor.TextEditOp), c.op);
                        bool changed = e.RunOperation(op);
                        bool reports = op >= TextEditor.TextEditOp.Delete && op <= TextEditor.TextEditOp.Paste && op != TextEditor.TextEditOp.Copy;
                        result = reports ? changed.ToString() : "";
                        break;
                }
                Assert.AreEqual(c.after, State(e), c.name);
                Assert.AreEqual(c.result, result, c.name + ": result");
            }
        }

        public static void WordSearchesAtLineFeedsAndCarriageReturns()
        {
            TextEditor e = Editor("a\nb\rc", 0, 0);
            Assert.AreEqual(2, e.NextWordStart(1), "after a line feed");
            Assert.AreEqual(3, e.NextWordStart(3), "a carriage return returns its own index");
        }

        public static void DroppingASelectionMovesItUnlessTheDropIsInsideIt()
        {
            var cases = new[]
            {
                new { name = "no drop point", drop = -1, after = "'abcdef' 4:1" },
                new { name = "inside the selection", drop = 2, after = "'abcdef' 4:1" },
                new { name = "before the selection", drop = 0, after = "'bcdaef' 0:0" },
                new { name = "after the selection", drop = 6, after = "'aefbcd' 6:6" },
            };
            foreach (var c in cases)
            {
                TextEditor e = Editor("abcdef", 4, 1);
                e.altCaretIndex = c.drop;
                e.DropSelectionAtAltCaret();
                Assert.AreEqual(c.after, State(e), c.name);
            }
        }

        public static void CopyCutAndPasteGoThroughTheSystemCopyBuffer()
        {
            string saved = GUIUtility.systemCopyBuffer;
            try
            {
                TextEditor e = Editor("fish tank", 5, 9);
                GUIUtility.systemCopyBuffer = "before";
                e.Copy();
                Assert.AreEqual("tank", GUIUtility.systemCopyBuffer, "copied");
                Assert.IsTrue(e.Cut(), "cut removes the selection");
                Assert.AreEqual("'fish ' 5:5", State(e), "after the cut");
                GUIUtility.systemCopyBuffer = "a\nb";
                Assert.IsTrue(e.CanPaste(), "something to paste");
                Assert.IsTrue(e.Paste(), "pasted");
                Assert.AreEqual("'fish a\\nb' 8:8", State(e), "a line feed goes into a single-line field too");
                GUIUtility.systemCopyBuffer = "";
                Assert.IsFalse(e.CanPaste(), "an empty buffer");
                Assert.IsFalse(e.Paste(), "an empty buffer pastes nothing");

                TextEditor password = Editor("secret", 0, 6);
                password.isPassword = true;
                GUIUtility.systemCopyBuffer = "kept";
                password.Copy();
                Assert.AreEqual("kept", GUIUtility.systemCopyBuffer, "a password is not copied");
                Assert.IsFalse(password.Cut(), "nor cut");
                Assert.AreEqual("'secret' 0:6", State(password), "the password field is unchanged");
                Assert.AreEqual("kept", GUIUtility.systemCopyBuffer, "the buffer too");
            }
            finally
            {
                GUIUtility.systemCopyBuffer = saved;
            }
        }

        public static void BackupAndRestoreBringBackTheTextAndIndices()
        {
            TextEditor e = Editor("coral", 2, 4);
            e.Backup();
            e.SelectAll();
            e.Delete();
            e.Restore();
            Assert.AreEqual("'coral' 2:4", State(e), "restored");
        }

        // This platform binds key group B; caps lock makes no difference and the event's
        // modifiers are as they were afterwards.
        public static void GroupBKeysRunTheirOperationsWithOrWithoutCapsLock()
        {
            Assert.AreEqual(8, Application.platform, "the platform code");
            string saved = GUIUtility.systemCopyBuffer;
            var cases = new[]
            {
                new { key = "left", text = "ab cd", c = 2, s = 2, after = "'ab cd' 1:1" },
                new { key = "#right", text = "ab cd", c = 2, s = 2, after = "'ab cd' 3:2" },
                new { key = "^left", text = "ab cd", c = 5, s = 5, after = "'ab cd' 3:3" },
                new { key = "^right", text = "ab cd", c = 0, s = 0, after = "'ab cd' 2:2" },
                new { key = "%left", text = "ab cd", c = 5, s = 5, after = "'ab cd' 3:3" },
                new { key = "%right", text = "ab cd", c = 0, s = 0, after = "'ab cd' 3:3" },
                new { key = "^up", text = "ab\ncd\nef", c = 7, s = 7, after = "'ab\\ncd\\nef' 6:6" },
                new { key = "%down", text = "ab\ncd", c = 0, s = 0, after = "'ab\\ncd' 2:2" },
                new { key = "#^left", text = "ab cd", c = 5, s = 5, after = "'ab cd' 3:5" },
                new { key = "#^right", text = "ab cd", c = 0, s = 0, after = "'ab cd' 3:0" },
                new { key = "#^down", text = "ab\ncd", c = 0, s = 0, after = "'ab\\ncd' 2:0" },
                new { key = "^delete", text = "ab cd", c = 0, s = 0, after = "'cd' 0:0" },
                new { key = "^backspace", text = "ab cd", c = 5, s = 5, after = "'ab ' 3:3" },
                new { key = "%backspace", text = "ab\ncd", c = 5, s = 5, after = "'ab\\n' 3:3" },
                new { key = "^a", text = "abc", c = 1, s = 1, after = "'abc' 0:3" },
                new { key = "#backspace", text = "abc", c = 3, s = 3, after = "'ab' 2:2" },
                new { key = "delete", text = "abc", c = 0, s = 0, after = "'bc' 0:0" },
                new { key = "^x", text = "abc", c = 0, s = 2, after = "'c' 0:0" },
                new { key = "#delete", text = "abc", c = 1, s = 3, after = "'a' 1:1" },
                new { key = "#insert", text = "abc", c = 3, s = 3, after = "'abcbc' 5:5" },
                new { key = "^v", text = "abc", c = 0, s = 0, after = "'bcabc' 2:2" },
            };
            try
            {
                foreach (bool capsLock in new[] { false, true })
                    foreach (var c in cases)
                    {
                        GUIUtility.systemCopyBuffer = "bc";
                        TextEditor e = Editor(c.text, c.c, c.s);
                        Event key = Event.FromKeyString(c.key);
                        key.capsLock = capsLock;
                        EventModifiers before = key.modifiers;
                        string name = c.key + (capsLock ? " with caps lock" : "");
                        Assert.IsTrue(e.ProcessKeyEvent(key), name + ": bound");
                        Assert.AreEqual(c.after, State(e), name);
                        Assert.AreEqual(before, key.modifiers, name + ": modifiers restored");
                    }
                TextEditor copying = Editor("abc", 0, 2);
                Assert.IsTrue(copying.ProcessKeyEvent(Event.FromKeyString("^insert")), "copy bound");
                Assert.AreEqual("ab", GUIUtility.systemCopyBuffer, "copied by control and insert");
                foreach (string groupAOnly in new[] { "^e", "^b", "&left", "%a" })
                    Assert.IsFalse(Editor("abc", 1, 1).ProcessKeyEvent(Event.FromKeyString(groupAOnly)), groupAOnly + " is a key of the other group");
            }
            finally
            {
                GUIUtility.systemCopyBuffer = saved;
            }
        }

        // ---- Against the independent model ----

        struct ModelString
        {
            public string text;
            public int dragStart;
            public Dictionary<string, string[]> rules;
        }

        static List<ModelString> ModelStrings()
        {
            string folder = Path.GetDirectoryName(typeof(TestTextEditor).Assembly.Location);
            string path = Path.Combine(Path.Combine(folder, ".."), Path.Combine("TextEditorReference", "TextEditorCases.txt"));
            List<ModelString> strings = new List<ModelString>();
            ModelString current = new ModelString();
            foreach (string line in File.ReadAllLines(path))
            {
                string body = line.Length > 2 ? line.Substring(2) : "";
                if (line.StartsWith("S"))
                {
                    if (current.rules != null)
                        strings.Add(current);
                    current = new ModelString();
                    current.rules = new Dictionary<string, string[]>();
                    System.Text.StringBuilder text = new System.Text.StringBuilder();
                    foreach (string unit in body.Split(new[] { ',' }, StringSplitOptions.RemoveEmptyEntries))
                        text.Append((char)int.Parse(unit, CultureInfo.InvariantCulture));
                    current.text = text.ToString();
                }
                else if (line.StartsWith("D"))
                    current.dragStart = int.Parse(body, CultureInfo.InvariantCulture);
                else if (line.StartsWith("R"))
                {
                    string[] parts = body.Split(' ');
                    string[] values = new string[parts.Length - 1];
                    Array.Copy(parts, 1, values, 0, values.Length);
                    current.rules[parts[0]] = values;
                }
            }
            if (current.rules != null)
                strings.Add(current);
            return strings;
        }

        static string Pair(TextEditor e)
        {
            return e.caretIndex + ":" + e.anchorIndex;
        }

        public static void WordClassRunAndDragRulesMatchTheModelAtEveryIndex()
        {
            List<ModelString> strings = ModelStrings();
            Assert.AreEqual(500, strings.Count, "seeded strings in the model's table");
            foreach (ModelString m in strings)
            {
                TextEditor e = Editor(m.text, 0, 0);
                int length = m.text.Length;
                string where = "'" + m.text.Replace("\n", "\\n").Replace("\r", "\\r").Replace("\t", "\\t") + "'";
                Func<int, string>[] perIndex =
                {
                    i => e.NextSeparator(i).ToString(),
                    i => e.PrevSeparator(i).ToString(),
                    i => e.NextWordStart(i).ToString(),
                    i => e.PrevWordEnd(i).ToString(),
                };
                string[] names = { "NextSeparator", "PrevSeparator", "NextWordStart", "PrevWordEnd" };
                for (int r = 0; r < names.Length; r++)
                    for (int i = 0; i <= length; i++)
                        Assert.AreEqual(m.rules[names[r]][i], perIndex[r](i), names[r] + "(" + i + ") of " + where);
                for (int i = -1; i <= length; i++)
                {
                    Assert.AreEqual(m.rules["ClassRunEndForward"][i + 1], e.ClassRunEnd(i, 1).ToString(), "ClassRunEnd(" + i + ", +1) of " + where);
                    Assert.AreEqual(m.rules["ClassRunEndBack"][i + 1], e.ClassRunEnd(i, -1).ToString(), "ClassRunEnd(" + i + ", -1) of " + where);
                }
                for (int i = 0; i <= length; i++)
                {
                    TextEditor select = Editor(m.text, i, i);
                    select.SelectWordAt();
                    Assert.AreEqual(m.rules["SelectWordAt"][i], Pair(select), "SelectWordAt at " + i + " of " + where);
                    foreach (TextEditor.DragUnit unit in new[] { TextEditor.DragUnit.Words, TextEditor.DragUnit.Paragraphs })
                    {
                        TextEditor drag = Editor(m.text, m.dragStart, m.dragStart);
                        drag.SetDragByUnits(true);
                        drag.SetDragUnit(unit);
                        drag.ExtendSelectionToIndex(i);
                        string rule = unit == TextEditor.DragUnit.Words ? "DragWords" : "DragParagraphs";
                        Assert.AreEqual(m.rules[rule][i], Pair(drag), rule + " to " + i + " from " + m.dragStart + " of " + where);
                    }
                }
            }
        }

        public static void ADragWithoutUnitsMovesOnlyTheCaret()
        {
            TextEditor e = Editor("abc def", 1, 1);
            e.SetDragByUnits(false);
            e.ExtendSelectionToIndex(5);
            Assert.AreEqual("'abc def' 5:1", State(e), "caret follows, anchor stays");
        }
    }
}
