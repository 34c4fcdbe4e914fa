using System;
using System.Reflection;
using VortaEngine;

namespace UIBench
{
    // 1,000 UI items on box colliders in a 40 x 25 grid seen by one orthographic UI camera, and
    // the pointer manager over them. Frame runs the manager's per-frame update; Bare casts the
    // same rays with Physics.RaycastHitMasked through the same camera and mask.
    public static class PointerScene
    {
        public const int Columns = 40, Rows = 25;
        static Camera camera;
        static qirnUICamera uiCamera;
        static qirnUIPointerManager manager;
        static Action update;
        static Vector3[] touchPixels = new Vector3[0];
        static int hits;

        // The screen is width x height pixels; items fill it, one cell each.
        public static bool Prepare(float width, float height)
        {
            GameObject holder = new GameObject("UI Camera");
            holder.transform.position = new Vector3(0, 0, -10);
            camera = holder.AddComponentGeneric<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = Rows * 0.5f;
            camera.farClipPlane = 50;
            uiCamera = holder.AddComponentGeneric<qirnUICamera>();
            float cellWidth = 2 * camera.orthographicSize * camera.aspect / Columns;
            for (int row = 0; row < Rows; ++row)
            {
                for (int column = 0; column < Columns; ++column)
                {
                    GameObject item = new GameObject("Item " + row + "," + column);
                    item.transform.position = new Vector3((column + 0.5f - Columns * 0.5f) * cellWidth, row + 0.5f - Rows * 0.5f, 1);
                    BoxCollider box = item.AddComponentGeneric<BoxCollider>();
                    box.size = new Vector3(cellWidth * 0.9f, 0.9f, 0.1f);
                    item.AddComponentGeneric<qirnUIItem>();
                }
            }
            manager = qirnUIPointerManager.Instance;
            if (manager == null)
                return false;
            MethodInfo method = typeof(qirnUIPointerManager).GetMethod("Update", BindingFlags.Instance | BindingFlags.NonPublic);
            update = (Action)Delegate.CreateDelegate(typeof(Action), manager, method);
            return true;
        }

        public static void SetMode(bool multiTouch, int touches)
        {
            manager.MultiTouchEnabled = multiTouch;
            touchPixels = new Vector3[touches];
            for (int i = 0; i < touches; ++i)
            {
                Touch touch = Input.GetTouch(i);
                touchPixels[i] = new Vector3(touch.position.x, touch.position.y, 0);
            }
        }

        // Items pressed right now, for the check that every touch holds one.
        public static int Pressed()
        {
            int count = 0;
            foreach (qirnUIItem item in (qirnUIItem[])VortaEngine.Object.FindObjectsOfType(typeof(qirnUIItem)))
                if (item.PressActive)
                    ++count;
            return count;
        }

        public static void Frame()
        {
            update();
        }

        public static void Bare()
        {
            Camera host = uiCamera.HostCamera;
            int mask = uiCamera.FilteredMask;
            float far = host.farClipPlane;
            RaycastHit hit;
            for (int i = 0; i < touchPixels.Length; ++i)
                if (Physics.RaycastHitMasked(host.ScreenPointToRay(touchPixels[i]), out hit, far, mask))
                    ++hits;
        }
    }
}
