namespace VortaEngine
{
    // Turns the pointer into messages on the game objects under it, once a frame from the player
    // loop. Two slots are tracked apart: 0 the GUI element hit through a camera's GUI layer, 1 the
    // scene object hit by a physics ray from a camera. The messages, by role:
    //   OnTouchPress    the button went down over the object
    //   OnTouchDrag     the button is held after going down over the object (wherever it is now)
    //   OnTouchClick    the button came up over the object it went down over (before OnTouchRelease)
    //   OnTouchRelease  the button came up after going down over the object
    //   OnTouchEnter    the pointer came over the object (followed by OnTouchHover)
    //   OnTouchHover    the pointer is over the object
    //   OnTouchLeave    the pointer left the object (before the next object's OnTouchEnter)
    internal class SendMouseEvents
    {
        private const int kIgnoreRaycastLayerMask = 4;

        private struct MouseHit
        {
            public GameObject target;
            public Camera camera;

            public void SendToTarget(string name)
            {
                if (target != null)
                    target.SendMessage(name, null, SendMessageOptions.ReceiverOptional);
            }

            public static bool SameHit(MouseHit lhs, MouseHit rhs)
            {
                return lhs.target == rhs.target && lhs.camera == rhs.camera;
            }

            public static bool IsValid(MouseHit hit)
            {
                return hit.target != null && hit.camera != null;
            }
        }

        private static readonly MouseHit[] lastHits = new MouseHit[2];
        private static readonly MouseHit[] pressedHits = new MouseHit[2];
        // The 2-D ray's one result, kept so that the per-frame 2-D test allocates nothing.
        private static readonly RaycastHit2D[] hits2D = new RaycastHit2D[1];
        // This frame's hits and cameras, kept for the same reason; the cameras' array grows when
        // there are more cameras than it holds.
        private static readonly MouseHit[] frameHits = new MouseHit[2];
        private static Camera[] frameCameras = new Camera[4];

        private static void DoSendMouseEvents(int mouseUsed, int skipRenderTextureCameras)
        {
            Vector3 mousePosition = Input.mousePosition;
            int cameraCount = Camera.GetAllCamerasInto(frameCameras);
            if (cameraCount > frameCameras.Length)
            {
                frameCameras = new Camera[cameraCount];
                cameraCount = Camera.GetAllCamerasInto(frameCameras);
            }
            MouseHit[] hits = frameHits;
            hits[0] = new MouseHit();
            hits[1] = new MouseHit();
            if (mouseUsed == 0)
            {
                for (int c = 0; c < cameraCount; ++c)
                {
                    Camera camera = frameCameras[c];
                    if (skipRenderTextureCameras != 0 && camera.targetTexture != null)
                        continue;
                    if (!camera.pixelRect.ContainsVector3Point(mousePosition))
                        continue;
                    GUILayer layer = (GUILayer)camera.GetComponent(typeof(GUILayer));
                    if (layer != null)
                    {
                        GUIElement element = layer.HitTest(mousePosition);
                        if (element != null)
                        {
                            hits[0].target = element.gameObject;
                            hits[0].camera = camera;
                        }
                    }
                    if (camera.eventMask == 0)
                        continue;
                    int mask = camera.cullingMask & camera.eventMask & ~kIgnoreRaycastLayerMask;
                    float far = camera.farClipPlane;
                    if (far > 0.0f)
                    {
                        RaycastHit hit;
                        if (Physics.Raycast(camera.ScreenPointToRay(mousePosition), out hit, far, mask))
                        {
                            Rigidbody body = hit.rigidbody;
                            hits[1].target = body != null ? body.gameObject : hit.collider.gameObject;
                            hits[1].camera = camera;
                        }
                        else if (Physics2D.GetRayIntersectionNonAlloc(camera.ScreenPointToRay(mousePosition), hits2D, far, mask) == 1)
                        {
                            Rigidbody2D body2D = hits2D[0].rigidbody;
                            hits[1].target = body2D != null ? body2D.gameObject : hits2D[0].collider.gameObject;
                            hits[1].camera = camera;
                        }
                    }
                    else if (camera.clearFlags == CameraClearFlags.Skybox || camera.clearFlags == CameraClearFlags.SolidColor)
                    {
                        hits[1].target = null;
                        hits[1].camera = null;
                    }
                }
            }
            for (int slot = 0; slot < 2; ++slot)
                DispatchMouseEvents(slot, hits[slot]);
        }

        private static void DispatchMouseEvents(int slot, MouseHit hit)
        {
            bool down = Input.GetMouseButtonDown(0);
            bool held = Input.GetMouseButton(0);
            if (down)
            {
                if (MouseHit.IsValid(hit))
                {
                    pressedHits[slot] = hit;
                    hit.SendToTarget("OnTouchPress");
                }
            }
            else if (!held)
            {
                if (MouseHit.IsValid(pressedHits[slot]))
                {
                    if (MouseHit.SameHit(hit, pressedHits[slot]))
                        pressedHits[slot].SendToTarget("OnTouchClick");
                    pressedHits[slot].SendToTarget("OnTouchRelease");
                    pressedHits[slot] = new MouseHit();
                }
            }
            else if (MouseHit.IsValid(pressedHits[slot]))
            {
                pressedHits[slot].SendToTarget("OnTouchDrag");
            }

            if (MouseHit.SameHit(hit, lastHits[slot]))
            {
                if (MouseHit.IsValid(hit))
                    hit.SendToTarget("OnTouchHover");
            }
            else
            {
                if (MouseHit.IsValid(lastHits[slot]))
                    lastHits[slot].SendToTarget("OnTouchLeave");
                if (MouseHit.IsValid(hit))
                {
                    hit.SendToTarget("OnTouchEnter");
                    hit.SendToTarget("OnTouchHover");
                }
            }
            lastHits[slot] = hit;
        }
    }
}
