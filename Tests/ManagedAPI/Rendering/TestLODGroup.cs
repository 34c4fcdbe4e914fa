using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestLODGroup
    {
        private const string kMissingModule = ": the level-of-detail module is not part of this player";
        private const string kForceWarning = "SetLODs: Attempting to force a LOD outside the number available LODs";
        private const string kOrderError =
            "SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.";

        private static LODGroup NewGroup(string name)
        {
            return new GameObject(name).AddComponent("LODGroup") as LODGroup;
        }

        private static Renderer NewRenderer(string name)
        {
            return new GameObject(name).AddComponent("MeshRenderer") as Renderer;
        }

        private static LOD[] Heights(params float[] heights)
        {
            LOD[] lods = new LOD[heights.Length];
            for (int i = 0; i < heights.Length; i++)
                lods[i] = new LOD(heights[i], null);
            return lods;
        }

        private static void WithRecordingModule(Action act)
        {
            LODGroupProbe.Install();
            try
            {
                act();
            }
            finally
            {
                LODGroupProbe.Uninstall();
            }
        }

        public static void MembersReachTheModuleWithTheirArguments()
        {
            LODGroup group = NewGroup("Group");
            Renderer high = NewRenderer("High");
            Renderer low = NewRenderer("Low");
            Assert.IsNotNull(group, "a LODGroup component");
            Assert.IsNotNull(high, "a renderer");
            WithRecordingModule(() =>
            {
                group.localReferencePoint = new Vector3(1, 2, 3);
                Assert.AreEqual(new Vector3(1, 2, 3), group.localReferencePoint, "reference point read back");
                group.size = 2.5f;
                Assert.AreEqual(2.5f, group.size, "size read back");
                group.enabled = false;
                Assert.IsFalse(group.enabled, "enabled read back");
                group.RecalculateBounds();
                group.ForceLOD(-1);
                group.ForceLOD(40);
                group.SetLODs(new[] { new LOD(0.6f, new[] { high, null }), new LOD(0.3f, new[] { low }), new LOD(0.1f, null) });
                Assert.AreEqual(3, group.lodCount, "level count read back");
                Assert.AreEqual("SetLocalReferencePoint(Group: 1 2 3)\nGetLocalReferencePoint(Group)\n" +
                                "SetSize(Group: 2.5)\nGetSize(Group)\nSetEnabled(Group: false)\nGetEnabled(Group)\n" +
                                "RecalculateBounds(Group)\nForceLOD(Group: -1)\nForceLOD(Group: 40)\n" +
                                "SetLODs(Group: 0.6 [High 0], 0.3 [Low], 0.1 [])\nRecalculateBounds(Group)\n" +
                                "GetLODCount(Group)\n",
                                LODGroupProbe.TakeCalls(), "calls in order, with their arguments");
            });
        }

        public static void LevelListsAreCheckedBeforeTheyReachTheModule()
        {
            LODGroup group = NewGroup("Checked");
            Renderer gone = NewRenderer("Gone");
            VortaEngine.Object.DestroyImmediate(gone, false);
            LOD[] ten = Heights(0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f);
            LOD[] ninthOutOfOrder = Heights(0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.95f);
            const string firstEight = "0.9 [], 0.8 [], 0.7 [], 0.6 [], 0.5 [], 0.4 [], 0.3 [], 0.2 []";
            const string clamping = "SetLODs: Attempting to set more then the maximum number of LODS (8) clamping";
            var cases = new[]
            {
                new { lods = Heights(0.6f, 0.3f, 0.1f), stored = "0.6 [], 0.3 [], 0.1 []", message = "" },
                new { lods = Heights(1.5f, -0.2f), stored = "1 [], 0 []", message = "" },
                new { lods = Heights(float.NaN, 0.5f), stored = "1 [], 0.5 []", message = "" },
                new { lods = new LOD[0], stored = "", message = "" },
                new { lods = new[] { new LOD(0.5f, new[] { gone }) }, stored = "0.5 [0]", message = "" },
                new { lods = ten, stored = firstEight, message = clamping },
                new { lods = ninthOutOfOrder, stored = firstEight, message = clamping },
                new { lods = Heights(0.6f, 0.6f), stored = (string)null, message = kOrderError },
                new { lods = Heights(0.5f, 0.2f, 0.7f), stored = (string)null, message = kOrderError },
                new { lods = Heights(-1.0f, -2.0f), stored = (string)null, message = kOrderError },
                new { lods = (LOD[])null, stored = (string)null, message = "SetLODs: Invalid input LOD array" },
            };
            WithRecordingModule(() =>
            {
                foreach (var c in cases)
                {
                    string what = c.stored == "" ? "no levels" : c.stored ?? c.message;
                    NativeProbe.StartConsoleCapture();
                    group.SetLODs(c.lods);
                    string log = NativeProbe.StopConsoleCapture();
                    if (c.message == "")
                        Assert.AreEqual("", log, what + ": nothing logged");
                    else
                        Assert.Contains(c.message, log, what);
                    string expected = c.stored == null ? ""
                        : "SetLODs(Checked" + (c.stored == "" ? "" : ": " + c.stored) + ")\nRecalculateBounds(Checked)\n";
                    Assert.AreEqual(expected, LODGroupProbe.TakeCalls(), what + ": what reached the module");
                }
            });
        }

        public static void WithoutTheModuleEveryMemberSaysSoAndNothingChanges()
        {
            LODGroupProbe.Remove();
            try
            {
                WithoutTheModule();
            }
            finally
            {
                LODGroupProbe.Uninstall();
            }
        }

        private static void WithoutTheModule()
        {
            LODGroup group = NewGroup("Alone");
            var members = new[]
            {
                new { member = "localReferencePoint", act = (Action)(() => group.localReferencePoint = Vector3.one) },
                new { member = "size", act = (Action)(() => group.size = 3) },
                new { member = "enabled", act = (Action)(() => group.enabled = false) },
                new { member = "RecalculateBounds", act = (Action)(() => group.RecalculateBounds()) },
                new { member = "SetLODs", act = (Action)(() => group.SetLODs(Heights(0.5f))) },
                new { member = "localReferencePoint", act = (Action)(() => Assert.AreEqual(Vector3.zero, group.localReferencePoint, "point")) },
                new { member = "size", act = (Action)(() => Assert.AreEqual(1.0f, group.size, "size")) },
                new { member = "enabled", act = (Action)(() => Assert.IsTrue(group.enabled, "enabled")) },
                new { member = "lodCount", act = (Action)(() => Assert.AreEqual(0, group.lodCount, "count")) },
            };
            foreach (var m in members)
            {
                NativeProbe.StartConsoleCapture();
                m.act();
                Assert.Contains("LODGroup." + m.member + kMissingModule, NativeProbe.StopConsoleCapture(), m.member);
            }

            // No group is registered with a manager, so forcing a level warns as for an
            // unregistered group; a refused list is refused before the module is asked for.
            var refused = new[]
            {
                new { act = (Action)(() => group.ForceLOD(0)), message = kForceWarning },
                new { act = (Action)(() => group.ForceLOD(-1)), message = kForceWarning },
                new { act = (Action)(() => group.SetLODs(Heights(0.6f, 0.6f))), message = kOrderError },
            };
            foreach (var r in refused)
            {
                NativeProbe.StartConsoleCapture();
                r.act();
                string log = NativeProbe.StopConsoleCapture();
                Assert.Contains(r.message, log, r.message);
                Assert.IsTrue(log.IndexOf(kMissingModule, StringComparison.Ordinal) < 0, "one message: " + log);
            }
        }

        public static void ADestroyedGroupRaisesBeforeTheModuleIsAsked()
        {
            LODGroup group = NewGroup("Destroyed");
            VortaEngine.Object.DestroyImmediate(group, false);
            var members = new Action[]
            {
                () => { Vector3 p = group.localReferencePoint; },
                () => group.localReferencePoint = Vector3.one,
                () => { float s = group.size; },
                () => group.size = 2,
                () => { int n = group.lodCount; },
                () => { bool e = group.enabled; },
                () => group.enabled = true,
                () => group.RecalculateBounds(),
                () => group.SetLODs(null),
                () => group.ForceLOD(0),
            };
            WithRecordingModule(() =>
            {
                for (int i = 0; i < members.Length; i++)
                {
                    Assert.Throws<NullReferenceException>(members[i], "member " + i);
                    Assert.AreEqual("", LODGroupProbe.TakeCalls(), "member " + i + " reached the module");
                }
            });
        }

        private static Renderer BoxRenderer(string name, Vector3 position, Vector3 half)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = position;
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { -half, half, new Vector3(half.x, -half.y, half.z) };
            mesh.triangles = new[] { 0, 1, 2 };
            (gameObject.AddComponent("MeshFilter") as MeshFilter).sharedMesh = mesh;
            return gameObject.AddComponent("MeshRenderer") as Renderer;
        }

        public static void TheScenesModuleStoresLevelsAndFitsTheBoundsToTheirRenderers()
        {
            LODGroup group = NewGroup("Real");
            Renderer box = BoxRenderer("Box", new Vector3(3, 0, 0), new Vector3(1, 2, 0.5f));
            group.SetLODs(new[] { new LOD(0.6f, new[] { box }), new LOD(0.3f, null), new LOD(0.1f, new Renderer[] { null }) });
            Assert.AreEqual(3, group.lodCount, "three levels");
            Assert.AreEqual(new Vector3(3, 0, 0), group.localReferencePoint, "the box's centre in the group's space");
            Assert.AreEqual(4.0f, group.size, "the box's largest side");

            NativeProbe.StartConsoleCapture();
            group.SetLODs(Heights(0.6f, 0.6f));
            Assert.Contains(kOrderError, NativeProbe.StopConsoleCapture(), "equal heights");
            Assert.AreEqual(3, group.lodCount, "the old levels stay");

            NativeProbe.StartConsoleCapture();
            group.SetLODs(Heights(0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f));
            Assert.Contains("clamping", NativeProbe.StopConsoleCapture(), "ten levels");
            Assert.AreEqual(8, group.lodCount, "the first eight");
            Assert.AreEqual(Vector3.zero, group.localReferencePoint, "levels without renderers: the empty box");
            Assert.AreEqual(1.0f, group.size, "and size 1");

            group.localReferencePoint = new Vector3(1, 2, 3);
            group.size = 2.5f;
            group.enabled = false;
            Assert.AreEqual(new Vector3(1, 2, 3), group.localReferencePoint, "reference point");
            Assert.AreEqual(2.5f, group.size, "size");
            Assert.IsFalse(group.enabled, "enabled");
            group.enabled = true;
            Assert.IsTrue(group.enabled, "enabled again");

            GameObject scaled = new GameObject("Scaled");
            scaled.transform.localScale = new Vector3(2, 2, 2);
            LODGroup big = scaled.AddComponent("LODGroup") as LODGroup;
            big.SetLODs(new[] { new LOD(0.5f, new[] { box }) });
            Assert.AreEqual(new Vector3(1.5f, 0, 0), big.localReferencePoint, "in the scaled group's space");
            Assert.AreEqual(1.0f, big.size, "the local size over the group's scale");
        }

        public static void ForcingALevelBeyondTheLevelsOrOfAnInactiveGroupWarns()
        {
            LODGroup group = NewGroup("Forced");
            group.SetLODs(Heights(0.5f, 0.2f));
            var cases = new[]
            {
                new { index = 1, warns = false },
                new { index = -1, warns = false },
                new { index = 40, warns = true },
                new { index = 2, warns = true },
            };
            foreach (var c in cases)
            {
                NativeProbe.StartConsoleCapture();
                group.ForceLOD(c.index);
                string log = NativeProbe.StopConsoleCapture();
                Assert.AreEqual(c.warns, log.Contains(kForceWarning), "level " + c.index + ": " + log);
            }
            group.gameObject.SetActive(false);
            NativeProbe.StartConsoleCapture();
            group.ForceLOD(0);
            Assert.Contains(kForceWarning, NativeProbe.StopConsoleCapture(), "an inactive group is not registered");
        }
    }
}
