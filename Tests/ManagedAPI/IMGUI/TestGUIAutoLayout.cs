using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;

namespace VortaEngineTests
{
    // A behaviour laid out automatically whose GUI method runs the body in every event, the
    // layout event included.
    public class LayoutHost : MonoBehaviour
    {
        public static Action<Event> body;
        public static Exception failure;
        // The skin the GUI method selects, when one is given.
        public static GUISkin skin;

        // A skin holding the thumb and arrow styles that scroll bars of those style names look up.
        public static GUISkin BarSkin(params string[] barNames)
        {
            Assert.IsTrue(ServicesProbe.MakeScript("GUISkin"), "the skin class has a script");
            GUISkin made = ScriptableObject.CreateInstance(typeof(GUISkin)) as GUISkin;
            var styles = new List<GUIStyle>();
            foreach (string bar in barNames)
                foreach (string suffix in new[] { "Thumb", "LeftButton", "RightButton", "UpButton", "DownButton" })
                {
                    GUIStyle style = new GUIStyle();
                    style.name = bar + suffix;
                    styles.Add(style);
                }
            made.customStyles = styles.ToArray();
            return made;
        }

        // The body with the skin selected in every event; the skin is destroyed afterwards.
        public static void WithSkin(GUISkin withSkin, Action body)
        {
            skin = withSkin;
            try
            {
                body();
            }
            finally
            {
                skin = null;
                VortaEngine.Object.DestroyImmediate(withSkin, false);
            }
        }

        void OnGUI()
        {
            if (body == null)
                return;
            try
            {
                if (skin != null)
                    GUI.skin = skin;
                body(Event.current);
            }
            catch (Exception e)
            {
                if (e is ArgumentException || e is InvalidOperationException || e is InvalidCastException)
                    throw;
                failure = e;
            }
        }

        // One layout and repaint dispatch per frame, on a 640 x 480 screen unless another one is
        // in place.
        public static void Frames(int count, Action<Event> gui)
        {
            Dispatch(() =>
            {
                for (int i = 0; i < count; ++i)
                    GUIProbe.Repaint();
            }, gui);
        }

        // The events the action sends, each after its layout event, with the real window list.
        public static void Dispatch(Action send, Action<Event> gui)
        {
            GUIProbe.InstallWith(true);
            bool ownScreen = GUIProbe.UseScreen(640, 480);
            LayoutHost host = BehaviourProbe.Add<LayoutHost>();
            body = gui;
            failure = null;
            try
            {
                send();
            }
            finally
            {
                body = null;
                BehaviourProbe.DestroyGameObject(host);
                if (ownScreen)
                    GUIProbe.UseScreen(0, 0);
                GUIProbe.Uninstall();
            }
            if (failure != null)
                throw new Exception("inside OnGUI: " + failure.Message, failure);
        }
    }

    public static class TestGUIAutoLayout
    {
        private static readonly CultureInfo kInvariant = CultureInfo.InvariantCulture;

        private sealed class ModelCase
        {
            public string name;
            public List<string> steps = new List<string>();
        }

        private static GUIStyle ModelStyle(string[] w)
        {
            GUIStyle style = new GUIStyle();
            style.name = w[1];
            style.margin = new RectOffset(Int(w[2]), Int(w[3]), Int(w[4]), Int(w[5]));
            style.padding = new RectOffset(Int(w[6]), Int(w[7]), Int(w[8]), Int(w[9]));
            style.fixedWidth = Float(w[10]);
            style.fixedHeight = Float(w[11]);
            style.stretchWidth = w[12] == "1";
            style.stretchHeight = w[13] == "1";
            return style;
        }

        private static int Int(string s) { return int.Parse(s, kInvariant); }
        private static float Float(string s) { return float.Parse(s, kInvariant); }

        private static GUIAutoLayoutOption[] Options(string text)
        {
            if (text == "-")
                return null;
            var options = new List<GUIAutoLayoutOption>();
            foreach (string option in text.Split(','))
            {
                string[] kv = option.Split(':');
                float v = Float(kv[1]);
                switch (kv[0])
                {
                    case "width": options.Add(GUIAutoLayout.WidthOption(v)); break;
                    case "height": options.Add(GUIAutoLayout.HeightOption(v)); break;
                    case "minWidth": options.Add(GUIAutoLayout.MinWidthOption(v)); break;
                    case "maxWidth": options.Add(GUIAutoLayout.MaxWidthOption(v)); break;
                    case "minHeight": options.Add(GUIAutoLayout.MinHeightOption(v)); break;
                    case "maxHeight": options.Add(GUIAutoLayout.MaxHeightOption(v)); break;
                    case "expandWidth": options.Add(GUIAutoLayout.ExpandWidthOption(v != 0)); break;
                    case "expandHeight": options.Add(GUIAutoLayout.ExpandHeightOption(v != 0)); break;
                    case "gap": options.Add(new GUIAutoLayoutOption(GUIAutoLayoutOptionType.Gap, (int)v)); break;
                    default: throw new Exception("unknown option " + kv[0]);
                }
            }
            return options.ToArray();
        }

        // One step of a model case in the GUI method; returns the rectangle the step asked for,
        // or null for a step that has none.
        private static Rect? RunStep(string[] w, Dictionary<string, GUIStyle> styles)
        {
            Func<int, GUIStyle> style = i => styles[w[i]];
            switch (w[0])
            {
                case "row":
                    GUIAutoLayout.BeginHorizontalGroupStyled(style(1), Options(w[2]));
                    return GUILayoutUtility.currentGroup.placedRect;
                case "column":
                    GUIAutoLayout.BeginVerticalGroupStyled(style(1), Options(w[2]));
                    return GUILayoutUtility.currentGroup.placedRect;
                case "end":
                    GUIAutoLayout.EndVerticalGroup();
                    return null;
                case "entry":
                    return GUILayoutUtility.ReserveRect(Float(w[1]), Float(w[2]), Float(w[3]), Float(w[4]), style(5), Options(w[6]));
                case "space":
                    GUIAutoLayout.Space(Float(w[1]));
                    return GUILayoutUtility.LastReservedRect();
                case "flexible":
                    GUIAutoLayout.FlexibleGap();
                    return GUILayoutUtility.LastReservedRect();
                case "aspect":
                    return GUILayoutUtility.ReserveAspectRect(Float(w[1]), Options(w[2]));
                case "grid":
                    var cells = new GUIContent[Int(w[1])];
                    for (int i = 0; i < cells.Length; ++i)
                        cells[i] = new GUIContent("cell");
                    return GUIAutoLayoutGridEntry.ReserveGridRect(cells, Int(w[2]), style(3), Options(w[4]));
                case "scroll":
                    GUIAutoLayout.OpenScrollViewCore(Vector2.zero, w[4] == "1", w[5] == "1", style(2), style(3), style(1), Options(w[6]));
                    return GUILayoutUtility.currentGroup.placedRect;
                case "endscroll":
                    GUIAutoLayout.CloseScrollView(true);
                    return null;
                default:
                    throw new Exception("unknown step " + w[0]);
            }
        }

        // The model's cases and the styles they name, from the file the model wrote.
        private static List<ModelCase> ReadModelCases(Dictionary<string, GUIStyle> styles)
        {
            string folder = Path.GetDirectoryName(typeof(TestGUIAutoLayout).Assembly.Location);
            string path = Path.Combine(Path.Combine(folder, ".."), Path.Combine("LayoutReference", "LayoutCases.txt"));
            styles["plain"] = GUIStyle.plain;
            var cases = new List<ModelCase>();
            ModelCase current = null;
            foreach (string line in File.ReadAllLines(path))
            {
                if (line.StartsWith("style "))
                {
                    string[] w = line.Split(' ');
                    styles[w[1]] = ModelStyle(w);
                }
                else if (line.StartsWith("case "))
                    cases.Add(current = new ModelCase { name = line.Substring(5) });
                else if (line != "endcase" && current != null)
                    current.steps.Add(line);
            }
            Assert.IsTrue(cases.Count > 0, "the model's cases were read");
            return cases;
        }

        // Runs the case's steps in the GUI method; in the repaint event, notes each rectangle that
        // differs from the model's.
        private static void RunModelCase(ModelCase c, Dictionary<string, GUIStyle> styles, Event e, List<string> mismatches)
        {
            Assert.AreEqual(new Vector2(640, 480), new Vector2(Screen.width, Screen.height), "the screen the model lays out on");
            foreach (string step in c.steps)
            {
                string[] parts = step.Split('=');
                Rect? got = RunStep(parts[0].Trim().Split(' '), styles);
                if (e.type != EventType.Repaint || parts.Length < 2)
                    continue;
                string[] r = parts[1].Trim().Split(' ');
                Rect want = new Rect(Float(r[0]), Float(r[1]), Float(r[2]), Float(r[3]));
                Rect have = got.Value;
                if (Math.Abs(have.x - want.x) > 0.01f || Math.Abs(have.y - want.y) > 0.01f ||
                    Math.Abs(have.width - want.width) > 0.01f || Math.Abs(have.height - want.height) > 0.01f)
                    mismatches.Add(c.name + ": " + parts[0].Trim() + ": placed " + have + ", model " + want);
            }
        }

        public static void EveryPlacedRectangleMatchesTheIndependentModel()
        {
            var styles = new Dictionary<string, GUIStyle>();
            List<ModelCase> cases = ReadModelCases(styles);
            var mismatches = new List<string>();
            LayoutHost.WithSkin(LayoutHost.BarSkin("hbar", "vbar"), () =>
            {
                foreach (ModelCase c in cases)
                    LayoutHost.Frames(1, e => RunModelCase(c, styles, e, mismatches));
            });
            Assert.AreEqual("", string.Join("\n", mismatches.ToArray()), "rectangles that differ from the model");
        }

        // One behaviour lays out every case in turn, a frame each: every layout event hands out
        // again the entries and groups of the tree before, recorded with other sizes, styles,
        // options and group kinds, and they must be placed as new ones are.
        public static void AnOwnerLayingOutEveryModelCaseInTurnPlacesEachAsTheModelDoes()
        {
            var styles = new Dictionary<string, GUIStyle>();
            List<ModelCase> cases = ReadModelCases(styles);
            var mismatches = new List<string>();
            // Forwards, then backwards: each case follows a bigger and a smaller tree.
            var order = new List<ModelCase>(cases);
            cases.Reverse();
            order.AddRange(cases);
            int index = 0;
            LayoutHost.WithSkin(LayoutHost.BarSkin("hbar", "vbar"), () =>
            {
                LayoutHost.Frames(order.Count, e =>
                {
                    RunModelCase(order[index], styles, e, mismatches);
                    if (e.type == EventType.Repaint)
                        ++index;
                });
            });
            Assert.AreEqual(order.Count, index, "a frame for every case");
            Assert.AreEqual("", string.Join("\n", mismatches.ToArray()), "rectangles that differ from the model");
        }

        public static void RequestsAnswerThePlaceholderInLayoutAndUsedEventsRecordNothing()
        {
            var seen = new List<string>();
            GUIContent[] cells = { new GUIContent("a"), new GUIContent("b") };
            GUIStyle fixedStyle = new GUIStyle();
            fixedStyle.fixedWidth = 20;
            fixedStyle.fixedHeight = 10;
            LayoutHost.Dispatch(() =>
            {
                GUIProbe.QueueMouse(EventType.MouseDown, 5, 5);
                GUIProbe.ProcessEvents();
            }, e =>
            {
                Rect first = GUILayoutUtility.ReserveRect(30, 12, fixedStyle);
                Rect grid = GUIAutoLayoutGridEntry.ReserveGridRect(cells, 2, fixedStyle, null);
                if (e.type == EventType.Layout)
                {
                    Assert.AreEqual(new Rect(0, 0, 1, 1), first, "a layout request");
                    Assert.AreEqual(new Rect(0, 0, 0, 0), grid, "a grid request in layout");
                    Assert.AreEqual(2, GUILayoutUtility.currentGroup.children.Count, "both recorded");
                    return;
                }
                Assert.AreEqual(new Rect(0, 0, 30, 12), first, "the mouse-down gets the placed rectangle");
                e.Use();
                int cursor = GUILayoutUtility.currentGroup.nextIndex;
                Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.ReserveRect(30, 12), "a request in a used event");
                Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.LastReservedRect(), "the last rectangle in a used event");
                Assert.AreEqual(cursor, GUILayoutUtility.currentGroup.nextIndex, "the used event moves no cursor");
                Assert.AreEqual(2, GUILayoutUtility.currentGroup.children.Count, "and records nothing");
                seen.Add("used");
            });
            Assert.AreEqual("used", string.Join(",", seen.ToArray()), "the mouse-down reached the GUI method");
        }

        public static void AControlMissingInTheLayoutRaisesTheCursorErrorAndTheNextFrameRecovers()
        {
            int frame = 0;
            Rect second = new Rect();
            List<string> logged = LogCapture.During(() => LayoutHost.Frames(2, e =>
            {
                GUILayoutUtility.ReserveRect(10, 10);
                if (e.type == EventType.Layout)
                    return;
                if (frame++ == 0)
                    GUILayoutUtility.ReserveRect(10, 10);
                else
                    second = GUILayoutUtility.LastReservedRect();
            }));
            string text = string.Join("\n", logged.ToArray());
            Assert.Contains("ArgumentException", text, "the exception is logged");
            Assert.Contains("Layout entry 1 was asked for, but the layout event recorded only 1", text, "index and count");
            Assert.Contains("Repaint", text, "and the event");
            Assert.AreEqual(new Rect(0, 0, 10, 10), second, "the next frame gets its rectangle");
        }

        public static void TheScreenLayoutHoldsTheRootToItsOwnSizeTheFullScreenLayoutDoesNot()
        {
            GUIStyle fixedStyle = new GUIStyle();
            fixedStyle.stretchWidth = false;
            foreach (bool wider in new[] { false, true })
            {
                var placed = new List<Rect>();
                var screen = Vector2.zero;
                LayoutHost.Frames(1, e =>
                {
                    screen = new Vector2(Screen.width, Screen.height);
                    GUILayoutUtility.ReserveRect(wider ? Screen.width + 160 : 100, 40, fixedStyle);
                    if (e.type != EventType.Layout)
                        return;
                    GUILayoutUtility.LayoutScreen();
                    placed.Add(GUILayoutUtility.currentGroup.placedRect);
                    GUILayoutUtility.LayoutFullScreen();
                    placed.Add(GUILayoutUtility.currentGroup.placedRect);
                });
                string name = wider ? "wider than the screen" : "narrower than the screen";
                Assert.AreEqual(new Rect(0, 0, wider ? screen.x : 100, 40), placed[0], name + ": screen layout");
                Assert.AreEqual(new Rect(0, 0, screen.x, screen.y), placed[1], name + ": full-screen layout");
            }
        }

        public static void LayoutMisuseFailsWithTheClassLibrarysExceptions()
        {
            var failures = new List<string>();
            LayoutHost.Frames(1, e =>
            {
                if (e.type != EventType.Layout)
                    return;
                int recorded = GUILayoutUtility.currentGroup.children.Count;
                var cases = new[]
                {
                    new { name = "a type that is not a group", expected = typeof(ArgumentException),
                          call = (Action)(() => GUILayoutUtility.NewGroupOfType(typeof(GUIAutoLayoutEntry))) },
                    new { name = "a size option boxed as an int", expected = typeof(InvalidCastException),
                          call = (Action)(() => GUILayoutUtility.ReserveRect(10, 10, new GUIAutoLayoutOption(GUIAutoLayoutOptionType.FixedWidth, 5))) },
                    new { name = "closing the root", expected = typeof(InvalidOperationException),
                          call = (Action)(() => GUILayoutUtility.CloseGroup()) },
                };
                foreach (var c in cases)
                {
                    try
                    {
                        c.call();
                        failures.Add(c.name + ": nothing thrown");
                    }
                    catch (Exception thrown)
                    {
                        if (thrown.GetType() != c.expected)
                            failures.Add(c.name + ": " + thrown.GetType().Name);
                    }
                }
                if (GUILayoutUtility.currentGroup.children.Count != recorded)
                    failures.Add("an entry was recorded");
                GUILayoutUtility.activeCache.groupStack.Push(GUILayoutUtility.currentGroup);
            });
            Assert.AreEqual("", string.Join("; ", failures.ToArray()), "misuse");
            List<string> logged = null;
            LayoutHost.Frames(1, e =>
            {
                if (e.type == EventType.Repaint)
                    logged = LogCapture.During(() => Assert.AreEqual(new Rect(0, 0, 1, 1), GUILayoutUtility.LastReservedRect(), "nothing handed out yet"));
            });
            Assert.Contains("No layout rectangle has been handed out", string.Join("\n", logged.ToArray()), "the error is logged");
        }

        public static void AStyleChangedBetweenFramesReachesTheNextLayout()
        {
            // Two 20 x 20 requests in a row 100 wide; the layout keeps what it read of a style
            // until some style changes, through whichever door.
            var cases = new[]
            {
                new { name = "a margin side set through the style's offset", change = (Action<GUIStyle>)(s => s.margin.left = 6), second = new Rect(26, 0, 20, 20) },
                new { name = "a margin assigned whole", change = (Action<GUIStyle>)(s => s.margin = new RectOffset(0, 9, 0, 0)), second = new Rect(29, 0, 20, 20) },
                new { name = "stretching switched on", change = (Action<GUIStyle>)(s => s.stretchWidth = true), second = new Rect(50, 0, 50, 20) },
                new { name = "a fixed width, which stops the stretching", change = (Action<GUIStyle>)(s => { s.stretchWidth = true; s.fixedWidth = 20; }), second = new Rect(20, 0, 20, 20) },
            };
            foreach (var c in cases)
            {
                GUIStyle style = new GUIStyle();
                style.stretchWidth = false;
                var seconds = new List<Rect>();
                LayoutHost.Frames(2, e =>
                {
                    GUIAutoLayout.BeginHorizontalGroup(GUIAutoLayout.WidthOption(100));
                    GUILayoutUtility.ReserveRect(20, 20, style);
                    Rect second = GUILayoutUtility.ReserveRect(20, 20, style);
                    GUIAutoLayout.EndHorizontalGroup();
                    if (e.type != EventType.Repaint)
                        return;
                    seconds.Add(second);
                    if (seconds.Count == 1)
                        c.change(style);
                });
                Assert.AreEqual(new Rect(20, 0, 20, 20), seconds[0], c.name + ": before the change");
                Assert.AreEqual(c.second, seconds[1], c.name + ": the next frame");
            }
        }

        public static void ARowStyleChangedBetweenFramesReachesTheNextLayout()
        {
            // A 20 x 20 request in a styled row: the row handed out again keeps what it read of
            // its style only while no style changed.
            var cases = new[]
            {
                new { name = "a padding side set through the style's offset", change = (Action<GUIStyle>)(s => s.padding.left = 6), first = new Rect(6, 0, 20, 20) },
                new { name = "a padding assigned whole", change = (Action<GUIStyle>)(s => s.padding = new RectOffset(4, 0, 3, 0)), first = new Rect(4, 3, 20, 20) },
            };
            foreach (var c in cases)
            {
                GUIStyle rowStyle = new GUIStyle();
                GUIStyle cell = new GUIStyle();
                cell.stretchWidth = false;
                var firsts = new List<Rect>();
                LayoutHost.Frames(2, e =>
                {
                    GUIAutoLayout.BeginHorizontalGroupStyled(rowStyle, GUIAutoLayout.WidthOption(100));
                    Rect first = GUILayoutUtility.ReserveRect(20, 20, cell);
                    GUIAutoLayout.EndHorizontalGroup();
                    if (e.type != EventType.Repaint)
                        return;
                    firsts.Add(first);
                    if (firsts.Count == 1)
                        c.change(rowStyle);
                });
                Assert.AreEqual(new Rect(0, 0, 20, 20), firsts[0], c.name + ": before the change");
                Assert.AreEqual(c.first, firsts[1], c.name + ": the next frame");
            }
        }

        public static void AWrappedLabelIsTallerInANarrowColumnThanInAWideOne()
        {
            Font font = TextProbe.MakeDynamicFont(TextProbe.LiberationSans, 12);
            try
            {
                GUIStyle wrapped = new GUIStyle();
                wrapped.font = font;
                wrapped.wordWrap = true;
                var heights = new List<float>();
                LayoutHost.Frames(1, e =>
                {
                    foreach (float width in new[] { 60f, 400f })
                    {
                        GUIAutoLayout.BeginVerticalGroup(GUIAutoLayout.WidthOption(width));
                        GUIAutoLayout.LabelTextStyled("a label that wraps onto several lines when narrow", wrapped);
                        Rect r = GUILayoutUtility.LastReservedRect();
                        GUIAutoLayout.EndVerticalGroup();
                        if (e.type == EventType.Repaint)
                        {
                            Assert.AreEqual(width, r.width, "placed at the column's width");
                            heights.Add(r.height);
                        }
                    }
                });
                Assert.IsTrue(heights[0] > heights[1] && heights[1] > 0, "narrow " + heights[0] + " against wide " + heights[1]);
            }
            finally
            {
                VortaEngine.Object.DestroyImmediate(TextProbe.FontTexture(font), false);
                VortaEngine.Object.DestroyImmediate(font, false);
            }
        }

        public static void AnAreaIsLaidOutOnItsOwnAtItsScreenRectAndStaysOpenInAUsedEvent()
        {
            GUIStyle fixedStyle = new GUIStyle();
            fixedStyle.stretchWidth = false;
            Rect area = new Rect(100, 50, 200, 80);
            var placed = new Dictionary<string, Rect>();
            List<string> logged = LogCapture.During(() => LayoutHost.Dispatch(() =>
            {
                GUIProbe.Repaint();
                GUIProbe.QueueMouse(EventType.MouseDown, 5, 5);
                GUIProbe.ProcessEvents();
            }, e =>
            {
                if (e.type == EventType.MouseDown)
                    e.Use();
                GUIAutoLayout.OpenAreaPlain(area);
                GUIAutoLayoutGroup group = GUILayoutUtility.currentGroup;
                Rect inside = GUILayoutUtility.ReserveRect(30, 10, fixedStyle);
                Rect clip = GUIClip.GetTopRect();
                GUIAutoLayout.CloseArea();
                if (e.type == EventType.Used)
                {
                    placed["used clip"] = clip;
                    placed["clip after a used close"] = GUIClip.GetTopRect();
                    GUIClip.Pop();
                }
                Rect root = GUILayoutUtility.ReserveRect(20, 10, fixedStyle);
                if (e.type == EventType.Repaint)
                {
                    placed["area"] = group.placedRect;
                    placed["inside"] = inside;
                    placed["clip"] = clip;
                    placed["root"] = root;
                }
            }));
            Assert.AreEqual(area, placed["area"], "the area's group at its screen rect and size");
            Assert.AreEqual(new Rect(0, 0, 30, 10), placed["inside"], "its entries from its own origin");
            Assert.AreEqual(area, placed["clip"], "its clip");
            Assert.AreEqual(new Rect(0, 0, 20, 10), placed["root"], "the root's flow leaves the area out");
            Assert.IsTrue(placed.ContainsKey("used clip"), "the mouse-down was used");
            Assert.AreEqual(placed["used clip"], placed["clip after a used close"], "a used event leaves the area's clip open");
            Assert.AreEqual(-1, string.Join("\n", logged.ToArray()).IndexOf("clip", StringComparison.OrdinalIgnoreCase),
                            "no complaint about the clip left open: " + string.Join(" | ", logged.ToArray()));
        }

        public static void ACaptionAloneDrawsARowsBoxButNotAColumns()
        {
            // A box takes a control ID of the box hint: the IDs taken around a group tell whether
            // it asked for its box.
            var steps = new Dictionary<string, int>();
            LayoutHost.Frames(1, e =>
            {
                var groups = new[]
                {
                    new { name = "row with a caption", open = (Action)(() => GUIAutoLayout.BeginHorizontalGroupText("caption", GUIStyle.plain)) },
                    new { name = "column with a caption", open = (Action)(() => GUIAutoLayout.BeginVerticalGroupText("caption", GUIStyle.plain)) },
                    new { name = "plain row", open = (Action)(() => GUIAutoLayout.BeginHorizontalGroup()) },
                };
                foreach (var g in groups)
                {
                    int before = GUIUtility.GetControlID(GUI.boxHint, FocusType.NoFocus);
                    g.open();
                    int after = GUIUtility.GetControlID(GUI.boxHint, FocusType.NoFocus);
                    GUILayoutUtility.CloseGroup();
                    if (e.type == EventType.Repaint)
                        steps[g.name] = after - before;
                }
            });
            Assert.AreEqual(2, steps["row with a caption"], "a row draws its box for a caption alone");
            Assert.AreEqual(1, steps["column with a caption"], "a column does not");
            Assert.AreEqual(1, steps["plain row"], "nor does a plain row without a caption");
        }
    }
}
