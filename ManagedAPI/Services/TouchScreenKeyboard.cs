using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The platform's keyboard types.
    public enum TouchScreenKeyboardType
    {
        Default = 0,
        ASCIICapable = 1,
        NumbersAndPunctuation = 2,
        URL = 3,
        NumberPad = 4,
        PhonePad = 5,
        NamePhonePad = 6,
        EmailAddress = 7,
    }

    // The keyboard's settings as the constructor helper receives them; flags are 0 or 1.
    [StructLayout(LayoutKind.Sequential)]
    public struct TouchScreenKeyboard_InternalConstructorHelperArguments
    {
        public uint keyboardType;
        public uint autocorrection;
        public uint multiline;
        public uint secure;
        public uint alert;
    }

    // The device's one on-screen keyboard, opened with a starting text and polled for the
    // user's text. Every keyboard object reports the one keyboard on screen.
    [StructLayout(LayoutKind.Sequential)]
    public class TouchScreenKeyboard
    {
        internal IntPtr m_Ptr;

        public TouchScreenKeyboard(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                   bool secure, bool alert, string textPlaceholder)
        {
            TouchScreenKeyboard_InternalConstructorHelperArguments arguments = new TouchScreenKeyboard_InternalConstructorHelperArguments();
            arguments.keyboardType = Convert.ToUInt32(keyboardType);
            arguments.autocorrection = Convert.ToUInt32(autocorrection);
            arguments.multiline = Convert.ToUInt32(multiline);
            arguments.secure = Convert.ToUInt32(secure);
            arguments.alert = Convert.ToUInt32(alert);
            TouchScreenKeyboard_InternalConstructorHelper(ref arguments, text, textPlaceholder);
        }

        ~TouchScreenKeyboard()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Destroy();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void TouchScreenKeyboard_InternalConstructorHelper(ref TouchScreenKeyboard_InternalConstructorHelperArguments arguments,
                                                                          string text, string textPlaceholder);

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                               bool secure, bool alert, string textPlaceholder)
        {
            return new TouchScreenKeyboard(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                               bool secure, bool alert)
        {
            return OpenNoPlaceholder(text, keyboardType, autocorrection, multiline, secure, alert);
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure)
        {
            return OpenNoAlert(text, keyboardType, autocorrection, multiline, secure);
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline)
        {
            return OpenNoSecure(text, keyboardType, autocorrection, multiline);
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection)
        {
            return OpenNoMultiline(text, keyboardType, autocorrection);
        }

        public static TouchScreenKeyboard Open(string text, TouchScreenKeyboardType keyboardType)
        {
            return OpenSimple(text, keyboardType);
        }

        public static TouchScreenKeyboard Open(string text)
        {
            return OpenText(text);
        }

        public static TouchScreenKeyboard OpenNoPlaceholder(string text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                                            bool multiline, bool secure, bool alert)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, alert, "");
        }

        public static TouchScreenKeyboard OpenNoAlert(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, false, "");
        }

        public static TouchScreenKeyboard OpenNoSecure(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline)
        {
            return Open(text, keyboardType, autocorrection, multiline, false, false, "");
        }

        public static TouchScreenKeyboard OpenNoMultiline(string text, TouchScreenKeyboardType keyboardType, bool autocorrection)
        {
            return Open(text, keyboardType, autocorrection, false, false, false, "");
        }

        public static TouchScreenKeyboard OpenSimple(string text, TouchScreenKeyboardType keyboardType)
        {
            return Open(text, keyboardType, true, false, false, false, "");
        }

        public static TouchScreenKeyboard OpenText(string text)
        {
            return Open(text, TouchScreenKeyboardType.Default, true, false, false, false, "");
        }

        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool hideInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool done
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern bool wasCanceled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Whether the platform can open a keyboard on screen at all; where it cannot, typed text
        // arrives only through Input.inputString. Internal: the game's text input asks it.
        internal static extern bool onScreen
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern Rect area
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern bool visible
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
