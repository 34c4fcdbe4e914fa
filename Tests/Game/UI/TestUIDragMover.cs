using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The drag mover through touches replayed into the real pointer manager.
public static class TestUIDragMover
{
    // Frames of finger 0 ("PHASE X Y" in screen pixels, "" for none), the object's world
    // position after each.
    static List<Vector3> Drag(qirnUIDragMover mover, string[] frames, Action<int> afterFrame)
    {
        var positions = new List<Vector3>();
        UITestKit.PlayFinger(frames, UITestKit.ReplayPoint, null, f =>
        {
            positions.Add(mover.transform.position);
            if (afterFrame != null)
                afterFrame(f);
        });
        return positions;
    }

    // An item over the pixels (100, 100) to (200, 200) carrying a mover, under a camera at the
    // given position.
    static qirnUIDragMover Mover(TestUIPointerManager.Scene scene, Vector3 cameraAt)
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnUIDragMover"), "qirnUIDragMover is a script");
        BehaviourProbe.ResetFrames();
        scene.camera.transform.position = cameraAt;
        qirnUIItem item = scene.Add("Panel", 100, 100, 200, 200, null, "");
        item.gameObject.SetActive(false);
        qirnUIDragMover mover = item.gameObject.AddComponentGeneric<qirnUIDragMover>();
        mover.item = item;
        item.gameObject.SetActive(true);
        BehaviourProbe.RunFrames(1);
        return mover;
    }

    public static void TheGrabPointStaysUnderThePointerInTheObjectsPlane()
    {
        foreach (Vector3 cameraAt in new[] { new Vector3(0, 0, -10), new Vector3(2, -1, -25) })
            using (var scene = new TestUIPointerManager.Scene())
            {
                qirnUIDragMover mover = Mover(scene, cameraAt);
                Vector3 start = mover.transform.position;
                int before = TestUIScrollbar.Handlers("AfterInput");
                var handlers = new List<int>();
                // Grabbed 30 pixels right and 20 above the centre, moved by (+40, -60), then
                // released and moved on.
                List<Vector3> seen = Drag(mover, new[] { "began 180 170", "moved 200 150", "moved 220 110", "ended 220 110", "" },
                                          f => handlers.Add(TestUIScrollbar.Handlers("AfterInput")));
                Vector3 moved = scene.WorldAt(220, 110, 1) - scene.WorldAt(180, 170, 1);
                string what = "camera at " + cameraAt + ": ";
                SpriteTestKit.AreNear(start, seen[0], 1e-4f, what + "the press moves nothing");
                SpriteTestKit.AreNear(start + scene.WorldAt(200, 150, 1) - scene.WorldAt(180, 170, 1), seen[1], 1e-4f, what + "on the way");
                SpriteTestKit.AreNear(start + moved, seen[2], 1e-4f, what + "the object moved as far as the pointer");
                SpriteTestKit.AreNear(start + moved, seen[4], 1e-4f, what + "the release stops it");
                foreach (Vector3 p in seen)
                    Assert.AreEqual(start.z, p.z, what + "the depth never changes");
                Assert.AreEqual(before + 1 + "," + (before + 1) + "," + (before + 1) + "," + before + "," + before,
                                string.Join(",", handlers.ConvertAll(h => h.ToString()).ToArray()), what + "one handler while dragging");
            }
    }

    public static void DisablingMidDragStopsItAndLeavesNoHandler()
    {
        using (var scene = new TestUIPointerManager.Scene())
        {
            qirnUIDragMover mover = Mover(scene, new Vector3(0, 0, -10));
            int before = TestUIScrollbar.Handlers("AfterInput");
            Vector3 at = Vector3.zero;
            Drag(mover, new[] { "began 150 150", "moved 170 150", "moved 190 150", "moved 210 150" }, f =>
            {
                if (f == 1)
                {
                    mover.enabled = false;
                    at = mover.transform.position;
                }
            });
            SpriteTestKit.AreNear(at, mover.transform.position, 0, "no motion after the disable");
            Assert.AreEqual(before, TestUIScrollbar.Handlers("AfterInput"), "no handler left");
            Assert.IsTrue(!mover.dragging, "and the drag is over");
        }
    }
}
