using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// A text field clicked and typed into through the host's input in frames of the real player
// loop: the mouse presses, the probe types into the frame's typed-text string, and with the
// host's device services installed the on-screen keyboard is typed into as a user would.
// Labels use LabelTestKit's grid font, so widths can be followed by hand ('a' 3 wide, advance 4).
public static class TestUITextInput
{
    const int kMouseButton0 = 323;
    const int kReturn = 13;

    // A field over the pixels (100, 100) to (200, 200), another item at (300, 100) to (400, 200),
    // and empty space elsewhere. The field's text label sits at local x 1.5 with the given anchor.
    sealed class Field : IDisposable
    {
        public readonly TestUIPointerManager.Scene scene = new TestUIPointerManager.Scene();
        public readonly qirnUITextInput input;
        public readonly qirnUIItem other;
        public readonly qirnBitmapFont font;
        public readonly List<string> heard = new List<string>();

        public Field(Action<qirnUITextInput> configure)
        {
            SpriteTestKit.RegisterScripts();
            Assert.IsTrue(ServicesProbe.MakeScript("qirnUITextInput"), "qirnUITextInput is a script");
            Assert.IsTrue(ServicesProbe.MakeScript("TextInputTestReceiver"), "TextInputTestReceiver is a script");
            BehaviourProbe.ResetFrames();
            TextInputTestReceiver.heard = heard;
            font = LabelTestKit.GridFont("Grid");
            scene.objects.Add(font.gameObject);
            qirnUIItem item = scene.Add("Field", 100, 100, 200, 200, null, "");
            other = scene.Add("Other", 300, 100, 400, 200, null, "");
            GameObject receiver = new GameObject("Receiver");
            scene.objects.Add(receiver);
            receiver.AddComponentOfType(typeof(TextInputTestReceiver));
            item.messageTarget = receiver;
            item.gameObject.SetActive(false);
            input = UITestKit.Add<qirnUITextInput>(item.gameObject);
            input.item = item;
            input.textLabel = Child(item, "Text");
            input.textLabel.transform.localPosition = new Vector3(1.5f, 0.25f, 0);
            input.placeholderLabel = Child(item, "Placeholder");
            input.caretObject = new GameObject("Caret");
            input.caretObject.transform.parent = item.transform;
            input.caretObject.transform.localPosition = new Vector3(0, 0.5f, -0.25f);
            input.idleStateObject = new GameObject("Idle");
            input.activeStateObject = new GameObject("Active");
            scene.objects.AddRange(new[] { input.idleStateObject, input.activeStateObject });
            input.placeholderText = "name";
            input.displayWidth = 100;
            input.textChangedMessage = "Changed";
            input.OnTextChanged += t => heard.Add("changed " + t.Text);
            if (configure != null)
                configure(input);
            // The scene's manager exists before the field starts, as it would in a level.
            Assert.IsTrue(qirnUIPointerManager.Instance != null, "a pointer manager");
            item.gameObject.SetActive(true);
            InputProbe.Install();
            InputProbe.SetMousePosition(0, 0);
            InputProbe.SetKey(kMouseButton0, false);
            Frame("");
        }

        qirnLabelMesh Child(qirnUIItem item, string name)
        {
            GameObject holder = new GameObject(name);
            holder.transform.parent = item.transform;
            holder.transform.localPosition = Vector3.zero;
            qirnLabelMesh label = holder.AddComponentGeneric<qirnLabelMesh>();
            label.maxCharacters = 32;
            label.font = font;
            return label;
        }

        // One frame in which typed arrives in the typed-text string, with the mouse button as
        // given (set after the input step starts the frame, so that a change counts in it).
        public void Frame(string typed, bool buttonDown = false)
        {
            InputProbe.Frame();
            InputProbe.SetKey(kMouseButton0, buttonDown);
            if (typed.Length != 0)
                InputProbe.TypeText(typed);
            BehaviourProbe.RunFrames(1);
        }

        // A mouse click at a pixel: the button down for one frame, up the next.
        public void Click(float x, float y)
        {
            InputProbe.SetMousePosition(x, y);
            Frame("", true);
            Frame("");
        }

        public void ClickField() { Click(150, 150); }

        public string Take()
        {
            string text = string.Join(", ", heard.ToArray());
            heard.Clear();
            return text;
        }

        // "I" idle, "A" active, "C" caret, "P" placeholder, "T" text label; "-" for each inactive.
        public string Looks()
        {
            return (input.idleStateObject.activeSelf ? "I" : "-") + (input.activeStateObject.activeSelf ? "A" : "-") +
                   (input.caretObject.activeSelf ? "C" : "-") + (input.placeholderLabel.gameObject.activeSelf ? "P" : "-") +
                   (input.textLabel.gameObject.activeSelf ? "T" : "-");
        }

        public void Dispose()
        {
            InputProbe.Uninstall();
            TextInputTestReceiver.heard = null;
            scene.Dispose();
        }
    }


    // Each frame's typed text after a click on the field; the notices are the delegate's and
    // the message's, once per frame that typed anything accepted.
    public static void TypedTextEditsTheValueAndEveryAcceptedFrameIsAnnounced()
    {
        var cases = new[] {
            new { what = "typing and deleting", max = 30, frames = new[] { "ab", "\b" }, value = "a",
                  heard = "changed ab, message ab, changed a, message a" },
            new { what = "a character typed and deleted in one frame", max = 30, frames = new[] { "x\b" }, value = "",
                  heard = "changed , message " },
            new { what = "past maxLength", max = 3, frames = new[] { "abc", "d", "e" }, value = "abc",
                  heard = "changed abc, message abc, changed abc, message abc, changed abc, message abc" },
            new { what = "line breaks, tab and escape", max = 30, frames = new[] { "\n\r\t\u001b" }, value = "", heard = "" },
            new { what = "a delete in an empty field", max = 30, frames = new[] { "\b" }, value = "", heard = "" },
        };
        foreach (var c in cases)
            using (var field = new Field(f => f.maxLength = c.max))
            {
                field.ClickField();
                Assert.IsTrue(field.input.IsSelected, c.what + ": the click starts editing");
                foreach (string typed in c.frames)
                    field.Frame(typed);
                Assert.AreEqual(c.value, field.input.Text, c.what + ": the value");
                Assert.AreEqual(c.heard, field.Take(), c.what + ": the notices");
                Assert.IsTrue(field.input.IsSelected, c.what + ": still editing without an on-screen keyboard");
            }
    }

    // The shown text is cut from the front to displayWidth; masked text shows mask characters.
    public static void TheShownTextKeepsItsTailAndMasksItsCharacters()
    {
        // Widths: 'd' 2 (advance 3), 'e' 3 (4), 'f' 4 (5), '*' 4 (5), '#' 5 (6).
        var cases = new[] {
            new { what = "a wide value", value = "abcdef", masked = false, mask = "*", width = 10f, shown = "ef" },
            new { what = "five masked with an empty mask", value = "abcde", masked = true, mask = "", width = 100f, shown = "*****" },
            new { what = "the mask's first character", value = "abc", masked = true, mask = "#x", width = 100f, shown = "###" },
            new { what = "a masked wide value", value = "abcde", masked = true, mask = "", width = 10f, shown = "**" },
            new { what = "no width at all", value = "abc", masked = false, mask = "*", width = 0f, shown = "" },
        };
        foreach (var c in cases)
            using (var field = new Field(f => { f.masked = c.masked; f.maskCharacter = c.mask; f.displayWidth = c.width; }))
            {
                field.input.Text = c.value;
                Assert.AreEqual(c.value, field.input.Text, c.what + ": the value is whole");
                Assert.AreEqual(c.shown, field.input.textLabel.text, c.what + ": the shown text");
                Assert.AreEqual("", field.Take(), c.what + ": code announces nothing");
            }
        using (var field = new Field(f => f.maxLength = 4))
        {
            field.input.Text = "abcdef";
            Assert.AreEqual("abcd", field.input.Text, "code is cut to maxLength too");
        }
    }

    // The placeholder shows at start-up and after editing ends empty, and hides at the click.
    public static void ThePlaceholderStandsInForAnEmptyValueNotBeingEdited()
    {
        using (var field = new Field(null))
        {
            Assert.AreEqual("I--P-", field.Looks(), "start-up");
            Assert.AreEqual("name", field.input.placeholderLabel.text, "the placeholder's text");
            field.ClickField();
            Assert.AreEqual("-AC-T", field.Looks(), "editing, nothing typed yet");
            field.Click(250, 250);
            Assert.AreEqual("I--P-", field.Looks(), "editing ended empty");
            field.ClickField();
            field.Frame("ab");
            field.Click(250, 250);
            Assert.AreEqual("I---T", field.Looks(), "editing ended with a value");
            field.input.Text = "";
            Assert.AreEqual("I--P-", field.Looks(), "the value emptied by code");
        }
    }

    public static void APressElsewhereEndsEditingAndOneOnTheFieldKeepsIt()
    {
        var cases = new[] {
            new { what = "another item", x = 350f, selected = false },
            new { what = "empty space", x = 250f, selected = false },
            new { what = "the field", x = 150f, selected = true },
        };
        foreach (var c in cases)
            using (var field = new Field(null))
            {
                field.ClickField();
                field.Frame("a");
                field.Click(c.x, 150);
                Assert.AreEqual(c.selected, field.input.IsSelected, c.what + ": still selected");
                field.Frame("b");
                Assert.AreEqual(c.selected ? "ab" : "a", field.input.Text, c.what + ": typing after the press");
            }
    }

    // A right-column label ends its pen advances at its origin, so "ab" spans 9 there, not 8.
    // x = label x + (half width + margin) * side, where side is 2 for the left column, -2 for
    // the right and 1 for the centre, the margin 0.002 (0.012 on the right) plus half a space's
    // advance (3) times the label's x scale after a trailing space.
    public static void TheCaretFollowsTheTextByTheLabelsAnchorColumn()
    {
        var cases = new[] {
            new { anchor = qirnTextAnchor.LowerLeft, scale = 1f, value = "ab", width = 8f, x = 1.5f + (4 + 0.002f) * 2 },
            new { anchor = qirnTextAnchor.UpperRight, scale = 1f, value = "ab", width = 9f, x = 1.5f - (4.5f + 0.012f) * 2 },
            new { anchor = qirnTextAnchor.MiddleCenter, scale = 1f, value = "ab", width = 8f, x = 1.5f + 4 + 0.002f },
            new { anchor = qirnTextAnchor.MiddleLeft, scale = 1f, value = "a ", width = 6f, x = 1.5f + (3 + 0.002f + 1.5f) * 2 },
            new { anchor = qirnTextAnchor.MiddleLeft, scale = 0.5f, value = "a ", width = 3f, x = 1.5f + (1.5f + 0.002f + 0.75f) * 2 },
        };
        foreach (var c in cases)
            using (var field = new Field(f => { f.textLabel.anchor = c.anchor; f.textLabel.scale = new Vector3(c.scale, c.scale, 1); }))
            {
                field.ClickField();
                field.Frame(c.value);
                string what = c.anchor + " '" + c.value + "' at scale " + c.scale;
                Renderer shown = field.input.textLabel.renderer as Renderer;
                Assert.IsTrue(Math.Abs(shown.bounds.size.x - c.width) < 1e-4f, what + ": label width " + shown.bounds.size.x);
                Vector3 caret = field.input.caretObject.transform.localPosition;
                Assert.IsTrue(Math.Abs(caret.x - c.x) < 1e-4f, what + ": caret x " + caret.x + ", expected " + c.x);
                Assert.AreEqual(0.5f, caret.y, what + ": caret y kept");
                Assert.AreEqual(-0.25f, caret.z, what + ": caret z kept");
            }
    }

    // A layout widening the field by 4 shows one more character of the tail; the setter moves
    // the field to another layout.
    public static void TheFieldWidensWithItsLayout()
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnUILayout"), "qirnUILayout is a script");
        using (var field = new Field(f => f.displayWidth = 10))
        {
            var first = UITestKit.Add<qirnUILayout>(field.input.gameObject);
            GameObject otherHolder = new GameObject("Other layout");
            field.scene.objects.Add(otherHolder);
            var second = UITestKit.Add<qirnUILayout>(otherHolder);
            field.input.Layout = first;
            field.input.Text = "abcdef";
            Assert.AreEqual("ef", field.input.textLabel.text, "10 wide");
            first.MoveCorners(Vector3.zero, new Vector3(4, 0, 0), true);
            Assert.AreEqual(14f, field.input.displayWidth, "the width follows the layout");
            Assert.AreEqual("def", field.input.textLabel.text, "14 wide");
            field.input.Layout = second;
            first.MoveCorners(Vector3.zero, new Vector3(10, 0, 0), true);
            Assert.AreEqual(14f, field.input.displayWidth, "the old layout no longer reaches the field");
            second.MoveCorners(new Vector3(1, 0, 0), new Vector3(-1, 0, 0), true);
            Assert.AreEqual(12f, field.input.displayWidth, "the new one does");
        }
    }

    // One press handler from start-up, whatever enables follow; the typed-text poll only while
    // editing; nothing left on the manager after a disable, and no manager made by one.
    public static void HandlersJoinTheManagerOnceAndLeaveWhenDisabled()
    {
        using (var field = new Field(null))
        {
            qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
            Assert.IsTrue(manager != null, "the scene's frames made the manager");
            Func<string> count = () => UITestKit.HandlersOf(manager, "OnPressBegan", field.input) + " " +
                                       UITestKit.HandlersOf(manager, "AfterInput", field.input) + " " +
                                       UITestKit.HandlersOf(field.input.item, "OnClick", field.input);
            Assert.AreEqual("1 0 1", count(), "after start-up");
            field.input.enabled = false;
            field.input.enabled = true;
            field.input.enabled = true;
            Assert.AreEqual("1 0 1", count(), "after enabling again");
            field.ClickField();
            field.ClickField();
            Assert.AreEqual("1 1 1", count(), "editing, clicked twice");
            field.input.enabled = false;
            Assert.AreEqual("0 0 0", count(), "disabled while editing");
            field.Frame("x");
            Assert.AreEqual("", field.input.Text, "a disabled field takes no typing");
        }
        using (var field = new Field(null))
        {
            UITestKit.Destroy(new[] { qirnUIPointerManager.ExistingInstance.gameObject });
            field.input.enabled = false;
            Assert.IsTrue(qirnUIPointerManager.ExistingInstance == null, "disabling makes no manager");
        }
    }

    // Where the platform has an on-screen keyboard, the click opens it with the field's text,
    // the keyboard's text is mirrored into the field, and done ends editing with it.
    public static void WithAnOnScreenKeyboardTheFieldMirrorsItUntilDone()
    {
        DeviceServicesProbe.Install();
        try
        {
            using (var field = new Field(null))
            {
                field.input.Text = "Nemo";
                field.ClickField();
                Assert.IsTrue(field.input.keyboard != null, "the click opens the keyboard");
                Assert.AreEqual("0 0 Nemo", DeviceServicesProbe.KeyboardRequest(), "single-line, not secure, with the text");
                Assert.IsTrue(TouchScreenKeyboard.hideInput, "the keyboard's own input line is hidden");
                DeviceServicesProbe.Type(" II");
                field.Frame("");
                Assert.AreEqual("Nemo II", field.input.Text, "the keyboard's text in the field");
                Assert.IsTrue(field.input.IsSelected, "still editing");
                DeviceServicesProbe.Key(kReturn);
                field.Frame("");
                Assert.IsFalse(field.input.IsSelected, "done ends editing");
                Assert.AreEqual("Nemo II", field.input.Text, "with the keyboard's text");
                Assert.IsTrue(field.input.keyboard == null, "the keyboard is let go");
                Assert.AreEqual("I---T", field.Looks(), "idle look");
            }
        }
        finally
        {
            DeviceServicesProbe.Uninstall();
        }
    }
}

// Receives the field's message and logs the field's value.
public class TextInputTestReceiver : MonoBehaviour
{
    public static List<string> heard;

    void Changed(object argument)
    {
        qirnUITextInput field = argument as qirnUITextInput;
        if (heard != null)
            heard.Add("message " + (field != null ? field.Text : "?"));
    }
}
