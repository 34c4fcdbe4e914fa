using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Holds one control that returns a value (a slider's, a grid's selection); the value is carried
    // from event to event as a script carries it. Layout events are left out.
    public class GUIValueHost : MonoBehaviour
    {
        public static Func<object, object> control;
        public static object value;
        public static bool changed;

        void OnGUI()
        {
            if (control == null || Event.current.type == EventType.Layout)
                return;
            value = control(value);
            changed = GUI.changed;
        }

        // The body with a fresh GUI manager and a host holding the control, starting at the value.
        public static void Run<T>(T start, Func<T, T> holds, Action body)
        {
            GUIProbe.Install();
            GUIValueHost host = BehaviourProbe.Add<GUIValueHost>();
            value = start;
            control = v => holds((T)v);
            try
            {
                body();
            }
            finally
            {
                control = null;
                BehaviourProbe.DestroyGameObject(host);
                GUIUtility.hotControlId = 0;
                GUIProbe.Uninstall();
            }
        }

        // One mouse event through the player loop's GUI input step.
        public static void Send(EventType type, float x, float y)
        {
            GUIProbe.QueueMouse(type, x, y);
            GUIProbe.ProcessEvents();
        }
    }
}
