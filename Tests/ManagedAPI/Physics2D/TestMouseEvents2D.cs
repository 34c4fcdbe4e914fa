using System;
using VortaEngine;

namespace VortaEngineTests
{
    // The pointer messages over 2-D colliders: the 2-D ray is cast where the 3-D ray finds nothing.
    public static class TestMouseEvents2D
    {
        private static string Take()
        {
            string text = string.Join(", ", TouchRecorder.log.ToArray());
            TouchRecorder.log.Clear();
            return text;
        }

        public static void TheTwoDimensionalRayFindsTheBodyOrColliderWhereTheSolidRayMisses()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                Camera camera = (Camera)scene.Make("Camera", new Vector3(0, 0, -10)).AddComponent("Camera");
                camera.orthographic = true;
                camera.orthographicSize = 5;
                camera.farClipPlane = 50;
                GameObject loose = null, carrier = null, solid = null;
                string[] expected =
                {
                    "",
                    "Loose enter, Loose hover",
                    "Loose leave, Carrier enter, Carrier hover",
                    "Carrier leave, Solid enter, Solid hover",
                    "Solid leave",
                };
                InputProbe.Install();
                TouchRecorder.log.Clear();
                try
                {
                    // The touch ends at once; the pointer stays where it was.
                    Assert.AreEqual("", InputProbe.PlayTouches("0 0 began 10 120\n1 0 ended 10 120\n"), "replay accepted");
                    for (int frame = 0; frame < expected.Length; ++frame)
                    {
                        InputProbe.Frame();
                        Vector3 under = camera.ScreenPointToRay(Input.mousePosition).GetPoint(10);
                        if (frame == 1)
                        {
                            // A collider without a body receives the messages itself.
                            loose = scene.Box("Loose", under).gameObject;
                            loose.AddComponentOfType(typeof(TouchRecorder));
                        }
                        if (frame == 2)
                        {
                            // A collider carried by a parent's body: the body's game object receives.
                            loose.transform.position = under + new Vector3(100, 0, 0);
                            carrier = scene.Make("Carrier", under);
                            Rigidbody2D body = (Rigidbody2D)carrier.AddComponent("Rigidbody2D");
                            body.isKinematic = true;
                            carrier.AddComponentOfType(typeof(TouchRecorder));
                            GameObject part = scene.Make("Part", under);
                            part.transform.parent = carrier.transform;
                            part.AddComponent("BoxCollider2D");
                            part.AddComponentOfType(typeof(TouchRecorder));
                        }
                        if (frame == 3)
                        {
                            // A 3-D collider under the pointer wins over the 2-D ones.
                            solid = scene.Make("Solid", under + new Vector3(0, 0, 2));
                            solid.AddComponent("BoxCollider");
                            solid.AddComponentOfType(typeof(TouchRecorder));
                        }
                        if (frame == 4)
                        {
                            // Layer 2 is never hit by either ray.
                            solid.layer = 2;
                            carrier.transform.GetChild(0).gameObject.layer = 2;
                        }
                        PhysicsProbe.SendMouseEvents(false);
                        Assert.AreEqual(expected[frame], Take(), "frame " + frame);
                    }
                }
                finally
                {
                    InputProbe.Uninstall();
                }
            }
        }
    }
}
