using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace VortaEngine
{
    // A console writer whose output goes to the engine's console.
    internal sealed class VortaLogWriter : TextWriter
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WriteStringToVortaLog(string s);

        public static void Init()
        {
            Console.SetOut(new VortaLogWriter());
        }

        public override Encoding Encoding
        {
            get { return Encoding.UTF8; }
        }

        public override void Write(char value)
        {
            WriteStringToVortaLog(value.ToString());
        }

        public override void Write(string s)
        {
            WriteStringToVortaLog(s);
        }
    }
}
