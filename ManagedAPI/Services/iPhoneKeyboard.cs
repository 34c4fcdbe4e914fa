using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The keyboard's settings passed by value: the texts first, then the type and the flags.
    [StructLayout(LayoutKind.Sequential)]
    public struct iPhoneKeyboard_InternalConstructorHelperArguments
    {
        public string text;
        public string textPlaceholder;
        public uint keyboardType;
        public uint autocorrection;
        public uint multiline;
        public uint secure;
        public uint alert;
    }

    // The older name of the on-screen keyboard, with the same single keyboard behind it.
    [StructLayout(LayoutKind.Sequential)]
    public class iPhoneKeyboard
    {
        internal IntPtr m_Ptr;

        public iPhoneKeyboard(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure,
                              bool alert, string textPlaceholder)
        {
            iPhoneKeyboard_InternalConstructorHelperArguments arguments = new iPhoneKeyboard_InternalConstructorHelperArguments();
            arguments.text = text;
            arguments.textPlaceholder = textPlaceholder;
            arguments.keyboardType = Convert.ToUInt32(keyboardType);
            arguments.autocorrection = Convert.ToUInt32(autocorrection);
            arguments.multiline = Convert.ToUInt32(multiline);
            arguments.secure = Convert.ToUInt32(secure);
            arguments.alert = Convert.ToUInt32(alert);
            iPhoneKeyboard_InternalConstructorHelper(arguments);
        }

        ~iPhoneKeyboard()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Destroy();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void iPhoneKeyboard_InternalConstructorHelper(iPhoneKeyboard_InternalConstructorHelperArguments arguments);

        public static iPhoneKeyboard Open(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
                                          bool secure, bool alert, string textPlaceholder)
        {
            return new iPhoneKeyboard(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
        }

        public static iPhoneKeyboard OpenNoPlaceholder(string text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                                       bool multiline, bool secure, bool alert)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, alert, "");
        }

        public static iPhoneKeyboard OpenNoAlert(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline, bool secure)
        {
            return Open(text, keyboardType, autocorrection, multiline, secure, false, "");
        }

        public static iPhoneKeyboard OpenNoSecure(string text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline)
        {
            return Open(text, keyboardType, autocorrection, multiline, false, false, "");
        }

        public static iPhoneKeyboard OpenNoMultiline(string text, TouchScreenKeyboardType keyboardType, bool autocorrection)
        {
            return Open(text, keyboardType, autocorrection, false, false, false, "");
        }

        public static iPhoneKeyboard OpenSimple(string text, TouchScreenKeyboardType keyboardType)
        {
            return Open(text, keyboardType, true, false, false, false, "");
        }

        public static iPhoneKeyboard OpenText(string text)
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
