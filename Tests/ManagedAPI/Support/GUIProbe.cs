using System;
using System.Runtime.CompilerServices;
using VortaEngine;

namespace VortaEngineTests
{
    // Test-only internal calls: the GUI state event filtering reads, and the record it is bound to.
    public static class GUIProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetState(bool enabled, bool mouseInVisibleArea, int hotControl, int keyboardControl);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern IntPtr CurrentEvent();
        // A fresh GUI manager with a window seam that logs the windows' turns as "windows".
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install();
        // As Install, with the real window list in place of the recording seam when asked.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InstallWith(bool realWindows);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void QueueEvent(int type, float x, float y, int button, int modifiers, int character);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void QueueWheel(float x, float y, float deltaX, float deltaY);
        // The player loop's GUI input step; whether the GUI used the mouse.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool ProcessEvents();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Repaint();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int HeldButtons();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int QueuedEvents();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Mark(string text);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string TakeLog();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetCursorLocked(bool locked);
        // A screen of that size where none is (false if another one is in place); width 0 removes it.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool UseScreen(int width, int height);
        // The player's GUI step after graphics start-up (the default GUI font is set).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void GraphicsStarted();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Texture2D ClipTexture();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetComposition(string text);
        // The authorization manager as at start-up, granting only these modes (3: camera and microphone).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ResetAuthorization(int grantedFromStart);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool LastReplyRemembered();
        // Inside an installed GUI only.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetLastInputTime(float seconds);

        // The window list front to back as "id@depth,...", then " modal:id" and " focus:id";
        // "none" without a list.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Windows();

        // The keyboard control as the dispatch left it.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ProbeKeyboardControl();

        public static void QueueMouse(EventType type, float x, float y)
        {
            QueueEvent((int)type, x, y, 0, 0, 0);
        }

        public static void QueueKey(char character, EventModifiers modifiers)
        {
            QueueEvent((int)EventType.KeyDown, 0, 0, 0, (int)modifiers, character);
        }

        // The state a GUI method starts in: enabled, mouse outside the visible area, no hot or
        // keyboard control.
        public static void Reset()
        {
            SetState(true, false, 0, 0);
        }
    }
}
