using System;
using VortaEngine;
using VortaEngineTests;

// The offset point's world point follows its object's position and rotation, through a parent,
// and ignores the object's scale.
public static class TestOffsetPoint
{
    public static void TheWorldPointIsThePositionPlusTheRotatedOffset()
    {
        BehaviourProbe.ResetFrames();
        GameObject parent = new GameObject("School");
        GameObject fish = new GameObject("Fish");
        try
        {
            fish.transform.parent = parent.transform;
            var point = (OffsetPoint)fish.AddComponentOfType(typeof(OffsetPoint));
            Assert.IsTrue(point.cachedTransform == fish.transform, "the transform is cached in Awake");
            point.offset = new Vector3(0, 50, 0);
            // parent position, parent angle about z, own local position, own angle, own scale, expected point
            var cases = new[] {
                new { at = new Vector3(0, 0, 0), turn = 0F, local = new Vector3(10, 20, 5), angle = 0F, scale = 1F,
                      x = 10F, y = 70F, z = 5F },
                new { at = new Vector3(0, 0, 0), turn = 0F, local = new Vector3(10, 20, 5), angle = 90F, scale = 1F,
                      x = -40F, y = 20F, z = 5F },
                new { at = new Vector3(100, -30, 0), turn = 180F, local = new Vector3(10, 0, 0), angle = 0F, scale = 3F,
                      x = 90F, y = -80F, z = 0F },
                new { at = new Vector3(0, 0, 0), turn = 45F, local = new Vector3(0, 0, 0), angle = 45F, scale = 0.5F,
                      x = -50F, y = 0F, z = 0F },
            };
            foreach (var c in cases)
            {
                parent.transform.position = c.at;
                parent.transform.rotation = Quaternion.AngleAxis(c.turn, Vector3.axisZ);
                fish.transform.localPosition = c.local;
                fish.transform.localRotation = Quaternion.AngleAxis(c.angle, Vector3.axisZ);
                fish.transform.localScale = new Vector3(c.scale, c.scale, 1);
                Vector3 p = point.WorldPoint();
                string what = "parent at " + c.at + " turned " + c.turn + ", fish turned " + c.angle + ": ";
                Assert.IsTrue(Math.Abs(p.x - c.x) < 1e-3F && Math.Abs(p.y - c.y) < 1e-3F && Math.Abs(p.z - c.z) < 1e-3F,
                              what + "expected (" + c.x + ", " + c.y + ", " + c.z + ") but was " + p);
            }
        }
        finally
        {
            VortaEngine.Object.DestroyImmediateNoFlag(fish);
            VortaEngine.Object.DestroyImmediateNoFlag(parent);
        }
    }
}
