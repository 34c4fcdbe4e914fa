using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // The loopback web server of the managed test host (Tests/Runtime/Loading/Reference/web_server.py)
    // and the requests it recorded, numbered from 0 in arrival order.
    internal static class WebProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Port();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int RequestCount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Method(int index);
        // Null when the request had no such header.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Header(int index, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string Body(int index);
        // The checkout's Content folder, whose files the server's /file path can serve.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string ContentFolder();

        public static string Url(string path)
        {
            return "http://127.0.0.1:" + Port() + path;
        }
    }
}
