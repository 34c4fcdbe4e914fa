using System;
using System.Collections.Generic;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// The pointer manager in the real player loop, with touches from the host's touch replay and
// the mouse as the host writes it.
public static class TestUIPointerManager
{
    const int kMouseButton0 = 323;
    const float kScreenHeight = 320;

    // A UI camera looking down +z from z = -10, and items on thin boxes at z = 1 - depth / 10
    // placed by screen-pixel rectangles, so that a child lies in front of its parent.
    public sealed class Scene : IDisposable
    {
        public readonly Camera camera;
        public readonly qirnUICamera uiCamera;
        public readonly List<GameObject> objects = new List<GameObject>();
        public readonly Dictionary<string, qirnUIItem> items = new Dictionary<string, qirnUIItem>();
        public readonly UIEventLog log = new UIEventLog();

        public Scene() : this("UI Camera", 0, -1) {}

        public Scene(string name, float depth, int cullingMask)
        {
            UITestKit.RegisterScripts();
            camera = MakeCamera(name, depth, cullingMask);
            uiCamera = UITestKit.Add<qirnUICamera>(camera.gameObject);
        }

        public Camera MakeCamera(string name, float depth, int cullingMask)
        {
            GameObject holder = new GameObject(name);
            objects.Add(holder);
            holder.transform.position = new Vector3(0, 0, -10);
            Camera made = (Camera)holder.AddComponent("Camera");
            made.orthographic = true;
            made.orthographicSize = 5;
            made.farClipPlane = 50;
            made.depth = depth;
            made.cullingMask = cullingMask;
            return made;
        }

        public Vector3 WorldAt(float x, float y, float z)
        {
            return camera.ScreenPointToRay(new Vector3(x, y, 0)).GetPoint(10 + z);
        }

        public qirnUIItem Add(string name, float x0, float y0, float x1, float y1, string parent, string flags)
        {
            qirnUIItem parentItem = parent == null ? null : items[parent];
            int depth = 0;
            for (qirnUIItem p = parentItem; p != null; p = p.parentItem)
                ++depth;
            float z = 1 - depth * 0.1f;
            qirnUIItem item = UITestKit.Item(name, parentItem, flags);
            Vector3 lo = WorldAt(x0, y0, z), hi = WorldAt(x1, y1, z);
            item.transform.position = (lo + hi) * 0.5f;
            BoxCollider box = (BoxCollider)item.gameObject.AddComponent("BoxCollider");
            box.center = Vector3.zero;
            box.size = new Vector3(Mathf.Abs(hi.x - lo.x), Mathf.Abs(hi.y - lo.y), 0.05f);
            items[name] = item;
            objects.Add(item.gameObject);
            log.Watch(item);
            return item;
        }

        public void Dispose()
        {
            qirnUIPointerManager manager = qirnUIPointerManager.ExistingInstance;
            if (manager != null)
                objects.Add(manager.gameObject);
            UITestKit.Destroy(objects);
        }
    }

    // View points of the replay (origin at the top left, half the screen's pixels) for a screen pixel.
    static string ReplayPoint(float x, float y)
    {
        return (x / 2) + " " + ((kScreenHeight - y) / 2);
    }

    static void SetMouse(float x, float y, bool down)
    {
        InputProbe.SetMousePosition(x, y);
        InputProbe.SetKey(kMouseButton0, down);
    }

    sealed class Case
    {
        public string name, mode;
        public readonly List<string[]> items = new List<string[]>();
        public readonly List<List<string[]>> frames = new List<List<string[]>>();
        public readonly List<string> expected = new List<string>();
    }

    static List<Case> ReadCases()
    {
        string folder = Path.GetDirectoryName(typeof(TestUIPointerManager).Assembly.Location);
        string path = Path.Combine(Path.Combine(folder, ".."), Path.Combine("PointerReference", "PointerCases.txt"));
        var cases = new List<Case>();
        Case current = null;
        foreach (string line in File.ReadAllLines(path))
        {
            int space = line.IndexOf(' ');
            string word = space < 0 ? line : line.Substring(0, space);
            string rest = space < 0 ? "" : line.Substring(space + 1);
            switch (word)
            {
            case "case": current = new Case { name = rest }; cases.Add(current); break;
            case "mode":
                if (current.frames.Count == 0)
                    current.mode = rest;
                else
                    current.frames[current.frames.Count - 1].Add(line.Split(' '));
                break;
            case "item": current.items.Add(rest.Split(' ')); break;
            case "frame": current.frames.Add(new List<string[]>()); break;
            case "expect": current.expected.Add(rest); break;
            case "end": break;
            default: current.frames[current.frames.Count - 1].Add(line.Split(' ')); break;
            }
        }
        Assert.IsTrue(cases.Count > 0, "cases read from " + path);
        return cases;
    }

    // Through the touch replay and the input manager's mouse state, or, through a window, with
    // each touch of finger 0 as SDL mouse events (began: button down, moved: motion, ended:
    // button up at window points, origin at the top left).
    static void Play(Case c, bool throughWindow)
    {
        using (Scene scene = new Scene())
        {
            foreach (string[] i in c.items)
                scene.Add(i[0], float.Parse(i[1]), float.Parse(i[2]), float.Parse(i[3]), float.Parse(i[4]),
                          i[5] == "-" ? null : i[5], i[6] == "-" ? "" : i[6]);
            var replay = new System.Text.StringBuilder();
            for (int f = 0; f < c.frames.Count; ++f)
                foreach (string[] step in c.frames[f])
                    if (step[0] == "touch")
                        replay.Append(f + " " + step[1] + " " + step[2] + " " + ReplayPoint(float.Parse(step[3]), float.Parse(step[4])) + "\n");
            if (!throughWindow)
                InputProbe.Install();
            try
            {
                if (!throughWindow)
                {
                    Assert.AreEqual("", InputProbe.PlayTouches(replay.ToString()), c.name + ": replay accepted");
                    SetMouse(0, 0, false);
                }
                qirnUIPointerManager manager = qirnUIPointerManager.Instance;
                manager.multiTouchEnabled = c.mode == "multi";
                manager.OnPressBegan += () => scene.log.Add("began");
                for (int f = 0; f < c.frames.Count; ++f)
                {
                    if (throughWindow)
                    {
                        foreach (string[] step in c.frames[f])
                        {
                            int x = (int)float.Parse(step[3]), y = (int)(kScreenHeight - float.Parse(step[4]));
                            if (step[2] == "moved")
                                WindowInputProbe.PushMouseMotion(x, y);
                            else
                                WindowInputProbe.PushMouseButton(step[2] == "began", x, y);
                        }
                        WindowInputProbe.Frame();
                    }
                    else
                        InputProbe.Frame();
                    foreach (string[] step in c.frames[f])
                    {
                        if (step[0] == "mouse")
                        {
                            string state = step[3];
                            SetMouse(float.Parse(step[1]), float.Parse(step[2]), state == "down" || state == "held");
                        }
                        else if (step[0] == "input")
                            manager.InputActive = step[1] == "on";
                        else if (step[0] == "mode")
                            manager.MultiTouchEnabled = step[1] == "multi";
                    }
                    BehaviourProbe.RunFrames(1);
                    Assert.AreEqual(c.expected[f], scene.log.Take(), c.name + (throughWindow ? " (window)" : "") + ", frame " + f);
                }
            }
            finally
            {
                if (!throughWindow)
                    InputProbe.Uninstall();
            }
        }
    }

    // The sequences one finger plays with begin, move and end only: what a mouse in a window can give.
    static bool MouseCanPlay(Case c)
    {
        if (c.mode != "single")
            return false;
        foreach (List<string[]> frame in c.frames)
            foreach (string[] step in frame)
                if (step[0] != "touch" || step[1] != "0" || step[2] == "stationary" || step[2] == "canceled")
                    return false;
        return true;
    }

    // A window on a virtual X server of 480 x 320 points: the window hands the left mouse button
    // on as touch 0 and drops motion without a button, so the mouse reaches the pointer manager
    // as a touch (hover has no route from the window).
    public static void MouseSequencesInAWindowGiveTheEventsOfTheReferenceModel()
    {
        List<Case> cases = ReadCases().FindAll(MouseCanPlay);
        Assert.IsTrue(cases.Count >= 4, "sequences a mouse can play: " + cases.Count);
        Assert.AreEqual("", WindowInputProbe.Open(480, 320), "window");
        try
        {
            foreach (Case c in cases)
                Play(c, true);
        }
        finally
        {
            WindowInputProbe.Close();
        }
    }

    public static void ScriptedSequencesGiveTheEventsOfTheReferenceModel()
    {
        foreach (Case c in ReadCases())
            Play(c, false);
    }

    // Plays a tap at the screen pixel (two frames) and answers the events it raised.
    static string TapAt(Scene scene, Vector3 pixel)
    {
        string at = ReplayPoint(pixel.x, pixel.y);
        Assert.AreEqual("", InputProbe.PlayTouches("0 0 began " + at + "\n1 0 ended " + at + "\n"), "tap accepted");
        for (int f = 0; f < 2; ++f)
        {
            InputProbe.Frame();
            BehaviourProbe.RunFrames(1);
        }
        return scene.log.Take();
    }

    static qirnUIItem ItemAtWorld(Scene scene, string name, Vector3 position, int layer)
    {
        qirnUIItem item = UITestKit.Item(name, null, "");
        item.transform.position = position;
        BoxCollider box = (BoxCollider)item.gameObject.AddComponent("BoxCollider");
        box.size = new Vector3(2, 2, 0.05f);
        item.gameObject.layer = layer;
        scene.objects.Add(item.gameObject);
        scene.log.Watch(item);
        return item;
    }

    // Two cameras see the same screen point on different items: X through the camera at
    // x = 100, Y through the one at the origin.
    public static void CameraDepthAndMasksDecideWhatIsHit()
    {
        using (Scene scene = new Scene("Near", 0, -1))
        {
            Camera far = scene.MakeCamera("Far", 5, -1);
            far.transform.position = new Vector3(100, 0, -10);
            qirnUICamera farUI = UITestKit.Add<qirnUICamera>(far.gameObject);
            ItemAtWorld(scene, "X", new Vector3(100, 0, 1), 8);
            ItemAtWorld(scene, "Y", new Vector3(0, 0, 1), 9);
            Vector3 pixel = scene.camera.WorldToScreenPoint(new Vector3(0, 0, 1));
            InputProbe.Install();
            try
            {
                qirnUIPointerManager manager = qirnUIPointerManager.Instance;
                Assert.AreEqual("X down, X up, X click, X release", TapAt(scene, pixel), "the depth-5 camera is tried first");
                Assert.AreEqual(-1, farUI.FilteredMask, "the default mask is the culling mask");
                far.cullingMask = ~(1 << 8);
                Assert.AreEqual(~(1 << 8), farUI.FilteredMask, "filtered by the culling mask");
                Assert.AreEqual("Y down, Y up, Y click, Y release", TapAt(scene, pixel), "a layer the camera does not render is not hit");
                far.cullingMask = -1;
                farUI.AssignRaycastLayerMask(~(1 << 8));
                Assert.AreEqual("Y down, Y up, Y click, Y release", TapAt(scene, pixel), "a layer the UI camera's mask leaves out is not hit");
                farUI.AssignRaycastLayerMask(-1);
                far.depth = -1;
                Assert.AreEqual("Y down, Y up, Y click, Y release", TapAt(scene, pixel), "depth, not registration, orders the cameras");
                far.depth = 5;
                farUI.enabled = false;
                Assert.AreEqual("Y down, Y up, Y click, Y release", TapAt(scene, pixel), "a disabled UI camera is not used");
                farUI.enabled = true;
                Assert.AreEqual("X down, X up, X click, X release", TapAt(scene, pixel), "enabled again, it is back");

                // A collider without an item in front ends the search through the cameras.
                GameObject plain = new GameObject("Plain");
                scene.objects.Add(plain);
                plain.transform.position = new Vector3(100, 0, 0);
                ((BoxCollider)plain.AddComponent("BoxCollider")).size = new Vector3(2, 2, 0.05f);
                Assert.AreEqual("", TapAt(scene, pixel), "a plain collider stops the search");

                // The camera for a layer: registration order, filtered masks; none with an error.
                scene.uiCamera.AssignRaycastLayerMask(1 << 9);
                Assert.IsTrue(manager.GetUICameraForLayer(plain) == far, "layer 0: only Far sees it");
                plain.layer = 9;
                Assert.IsTrue(manager.GetUICameraForLayer(plain) == scene.camera, "layer 9: Near is registered first");
                plain.layer = 10;
                farUI.AssignRaycastLayerMask(1 << 9);
                Camera none = null;
                List<string> errors = UITestKit.Errors(() => none = manager.GetUICameraForLayer(plain));
                Assert.IsTrue(none == null, "no camera sees layer 10");
                Assert.IsTrue(errors.Count == 1 && errors[0].EndsWith("Plain"), "the error names the object: " + string.Join(" | ", errors.ToArray()));

                // A registered UI camera whose camera is removed casts nothing; the others go on.
                VortaEngine.Object.DestroyImmediateNoFlag(plain);
                farUI.AssignRaycastLayerMask(-1);
                VortaEngine.Object.DestroyImmediateNoFlag(scene.camera);
                string tapped = null;
                errors = UITestKit.Errors(() => tapped = TapAt(scene, pixel));
                Assert.AreEqual("X down, X up, X click, X release", tapped, "through the camera that is left");
                Assert.AreEqual(0, errors.Count, "nothing reported: " + string.Join(" | ", errors.ToArray()));
            }
            finally
            {
                InputProbe.Uninstall();
            }
        }
    }

    public static void AUICameraWithoutACameraTurnsItselfOff()
    {
        UITestKit.RegisterScripts();
        GameObject holder = new GameObject("No camera");
        try
        {
            qirnUICamera uiCamera = null;
            List<string> errors = UITestKit.Errors(() => uiCamera = UITestKit.Add<qirnUICamera>(holder));
            Assert.AreEqual(1, errors.Count, "one error");
            Assert.IsFalse(uiCamera.enabled, "disabled");
            Assert.IsTrue(uiCamera.HostCamera == null, "no host camera");
            Assert.AreEqual(0, uiCamera.FilteredMask, "nothing to filter");
        }
        finally
        {
            UITestKit.Destroy(new[] { holder });
        }
    }

    // The mouse's delta is the press position minus the current one, in both modes.
    public static void AMouseDragHandsTheItemItsPhaseAndDeltaFromThePressPosition()
    {
        foreach (bool multi in new[] { false, true })
        {
            using (Scene scene = new Scene())
            {
                qirnUIItem item = scene.Add("A", 40, 40, 120, 100, null, "");
                InputProbe.Install();
                try
                {
                    qirnUIPointerManager manager = qirnUIPointerManager.Instance;
                    manager.MultiTouchEnabled = multi;
                    string mode = multi ? "multi-touch: " : "single-pointer: ";
                    // x, y, button held, expected phase, delta x
                    object[][] steps = {
                        new object[] { 60f, 60f, true, TouchPhase.Began, 0f },
                        new object[] { 70f, 60f, true, TouchPhase.Moved, -10f },
                        new object[] { 70f, 60f, true, TouchPhase.Moved, -10f },
                        new object[] { 60f, 60f, true, TouchPhase.Stationary, 0f },
                        new object[] { 65f, 60f, false, TouchPhase.Ended, -5f },
                    };
                    for (int i = 0; i < steps.Length; ++i)
                    {
                        InputProbe.Frame();
                        SetMouse((float)steps[i][0], (float)steps[i][1], (bool)steps[i][2]);
                        BehaviourProbe.RunFrames(1);
                        qirnUITouch touch = item.LastTouch;
                        string what = mode + "step " + i;
                        Assert.AreEqual(steps[i][3], touch.phase, what + " phase");
                        Assert.AreEqual(new Vector2((float)steps[i][4], 0), touch.deltaPosition, what + " delta");
                        Assert.AreEqual(qirnUITouch.MouseTouchId, touch.fingerId, what + " finger");
                        Assert.AreEqual(new Vector2((float)steps[i][0], (float)steps[i][1]), touch.position, what + " position");
                        Assert.AreEqual(i == 0 ? 0f : qirnUIClock.FrameTime, touch.deltaTime, what + " delta time");
                    }
                    Assert.AreEqual("A down, A up, A click, A release", scene.log.Take(), mode + "events");
                }
                finally
                {
                    InputProbe.Uninstall();
                }
            }
        }
    }

    // PressedItem answers the item of the latest press in both modes (in multi-touch mode too,
    // where the fifth slot of the hit items would answer none here); CancelPressesBelow ends the
    // presses inside an item and keeps the item's own.
    public static void PressedItemAndCancelPressesBelow()
    {
        foreach (bool multi in new[] { false, true })
        {
            using (Scene scene = new Scene())
            {
                qirnUIItem p = scene.Add("P", 20, 20, 460, 300, null, "a");
                scene.Add("A", 40, 40, 120, 100, "P", "");
                scene.Add("B", 200, 40, 280, 100, "P", "");
                InputProbe.Install();
                try
                {
                    qirnUIPointerManager manager = qirnUIPointerManager.Instance;
                    manager.MultiTouchEnabled = multi;
                    string mode = multi ? "multi-touch: " : "single-pointer: ";
                    var answers = new List<string>();
                    manager.OnPressBegan += () => answers.Add(manager.PressedItem == null ? "-" : manager.PressedItem.name);
                    Assert.AreEqual("", InputProbe.PlayTouches("0 0 began " + ReplayPoint(60, 60) + "\n1 1 began " + ReplayPoint(220, 60) +
                                                               "\n2 2 began " + ReplayPoint(10, 310) + "\n"), "replay");
                    for (int f = 0; f < 2; ++f)
                    {
                        InputProbe.Frame();
                        BehaviourProbe.RunFrames(1);
                    }
                    scene.log.Take();
                    manager.CancelPressesBelow(p);
                    Assert.AreEqual(multi ? "A up, B up" : "B up", scene.log.Take(), mode + "the presses below P end");
                    Assert.IsTrue(p.PressActive, mode + "P keeps its press");
                    InputProbe.Frame();
                    BehaviourProbe.RunFrames(1);
                    Assert.AreEqual("A, B, -", string.Join(", ", answers.ToArray()), mode + "the latest press");
                }
                finally
                {
                    InputProbe.Uninstall();
                }
            }
        }
    }

    // Reported at creation and at the first frame: children on the manager's object, no UI
    // camera; allowHover off at creation turns hover off for good.
    public static void CreationChecksAndHoverSwitchedOff()
    {
        UITestKit.RegisterScripts();
        GameObject holder = new GameObject("Manager with a child");
        GameObject child = new GameObject("Child");
        child.transform.parent = holder.transform;
        holder.SetActive(false);
        qirnUIPointerManager manager = UITestKit.Add<qirnUIPointerManager>(holder);
        manager.allowHover = false;
        try
        {
            List<string> errors = UITestKit.Errors(() => holder.SetActive(true));
            Assert.AreEqual(1, errors.Count, "the children are reported: " + string.Join(" | ", errors.ToArray()));
            Assert.IsTrue(qirnUIPointerManager.Instance == manager, "still the instance");
            errors = UITestKit.Errors(() => BehaviourProbe.RunFrames(1));
            Assert.AreEqual(1, errors.Count, "no UI camera at the first frame: " + string.Join(" | ", errors.ToArray()));
            Assert.IsFalse(manager.hoverActive, "hover off");
        }
        finally
        {
            UITestKit.Destroy(new[] { holder });
        }
        using (Scene scene = new Scene())
        {
            scene.Add("H", 40, 40, 120, 100, null, "h");
            InputProbe.Install();
            try
            {
                qirnUIPointerManager fresh = qirnUIPointerManager.Instance;
                Assert.IsTrue(fresh != manager && fresh.hoverActive, "a new manager hovers");
                fresh.allowHover = false;
                InputProbe.Frame();
                SetMouse(60, 60, false);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual("H over", scene.log.Take(), "allowHover counts at creation only");
            }
            finally
            {
                InputProbe.Uninstall();
            }
        }
    }

    // Items destroyed while pressed count as none: the poll goes on and the others still work.
    public static void ItemsDestroyedWhilePressedAreSkipped()
    {
        foreach (bool multi in new[] { false, true })
        {
            using (Scene scene = new Scene())
            {
                qirnUIItem a = scene.Add("A", 40, 40, 120, 100, null, "");
                qirnUIItem b = scene.Add("B", 200, 40, 280, 100, null, "");
                // Single-pointer mode holds B by then, multi-touch mode A and B.
                qirnUIItem doomed = multi ? a : b;
                InputProbe.Install();
                try
                {
                    qirnUIPointerManager manager = qirnUIPointerManager.Instance;
                    manager.MultiTouchEnabled = multi;
                    string mode = multi ? "multi-touch: " : "single-pointer: ";
                    Assert.AreEqual("", InputProbe.PlayTouches("0 0 began " + ReplayPoint(60, 60) + "\n1 1 began " + ReplayPoint(220, 60) +
                                                               "\n3 0 ended " + ReplayPoint(60, 60) + "\n4 1 ended " + ReplayPoint(220, 60) + "\n"),
                                    "replay");
                    var log = new List<string>();
                    List<string> errors = UITestKit.Errors(() => {
                        for (int f = 0; f < 6; ++f)
                        {
                            InputProbe.Frame();
                            if (f == 2)
                                VortaEngine.Object.DestroyImmediateNoFlag(doomed.gameObject);
                            BehaviourProbe.RunFrames(1);
                            log.Add(scene.log.Take());
                        }
                    });
                    Assert.AreEqual(0, errors.Count, mode + "nothing reported: " + string.Join(" | ", errors.ToArray()));
                    Assert.AreEqual(multi ? "A down|B down|||B up, B click, B release|" : "A down|A up, A release, B down||||",
                                    string.Join("|", log.ToArray()), mode + "events");
                }
                finally
                {
                    InputProbe.Uninstall();
                }
            }
        }
    }

    // The scroll wheel's axis reaches OnScrollWheel when it moved.
    public static void TheScrollWheelIsHandedOnWhenItMoves()
    {
        using (Scene scene = new Scene())
        {
            InputProbe.Install();
            try
            {
                qirnUIPointerManager manager = qirnUIPointerManager.Instance;
                var wheel = new List<string>();
                manager.OnScrollWheel += value => wheel.Add(value == Input.GetAxis("Mouse ScrollWheel") && value != 0 ? "axis" : "wrong " + value);
                foreach (float delta in new[] { 0f, 3f, 0f, -2f })
                {
                    InputProbe.Frame();
                    InputProbe.SetScrollWheel(delta);
                    BehaviourProbe.RunFrames(1);
                    wheel.Add("|");
                }
                Assert.AreEqual("|axis||axis|", string.Join("", wheel.ToArray()), "raised in the frames the wheel moved");
            }
            finally
            {
                InputProbe.Uninstall();
            }
        }
    }
}
