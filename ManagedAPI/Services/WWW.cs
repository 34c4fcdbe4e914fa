using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace VortaEngine
{
    // A web request: a download (GET) or a form post (POST) that runs while the script goes on. A
    // coroutine can yield it to resume once it is done. The object owns one reference to its
    // native request, whose pointer must stay the first field; Dispose cancels and drops it, the
    // finaliser only drops it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
        internal IntPtr m_Ptr;

        // The key under which ParseHeaderText keeps a status line that opens the header text.
        internal const string StatusLineKey = "STATUS";
        private const string StatusLinePrefix = "HTTP/";

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        public WWW(string url, WWWPostForm form)
        {
            string[] flattened = FlattenHeaders(form.headers);
            InitWWW(url, form.data, flattened);
        }

        public WWW(string url, byte[] postData)
        {
            InitWWW(url, postData, null);
        }

        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, FlattenHeaders(headers));
        }

        // The cached form: serves an asset bundle from the download cache, or downloads and stores it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern WWW(string url, int version, uint crc);

        public static WWW CreateCached(string url, int version)
        {
            return CreateCached(url, version, 0);
        }

        public static WWW CreateCached(string url, int version, uint crc)
        {
            return new WWW(url, version, crc);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        // Name and value alternately, in the table's order; null for a null table.
        internal static string[] FlattenHeaders(Hashtable headers)
        {
            if (headers == null)
                return null;
            string[] flattened = new string[headers.Count * 2];
            int at = 0;
            IDictionaryEnumerator entries = headers.GetEnumerator();
            try
            {
                while (entries.MoveNext())
                {
                    flattened[at++] = entries.Key.ToString();
                    flattened[at++] = entries.Value.ToString();
                }
            }
            finally
            {
                IDisposable disposable = entries as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
            return flattened;
        }

        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void DestroyWWW(bool cancel);

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float uploadProgress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int bytesDownloaded
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int size
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string error
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string url
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string responseHeadersString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Dictionary<string, string> responseHeaderTable
        {
            get
            {
                if (!isDone)
                    throw new VortaException("WWW is not finished downloading yet");
                return ParseHeaderText(responseHeadersString);
            }
        }

        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public string text
        {
            get
            {
                if (!isDone)
                    throw new VortaException("WWW is not ready downloading yet");
                byte[] data = bytes;
                return GetTextEncoding().GetString(data, 0, data.Length);
            }
        }

        public string data
        {
            get { return text; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Texture2D GetTexture(bool markNonReadable);

        public Texture2D texture
        {
            get { return GetTexture(false); }
        }

        public Texture2D nonReadableTexture
        {
            get { return GetTexture(true); }
        }

        public AudioClip GetAudioClip(bool threeD)
        {
            return GetAudioClip(threeD, false);
        }

        public AudioClip GetAudioClip(bool threeD, bool stream)
        {
            return GetAudioClip(threeD, stream, AudioType.Unknown);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType);

        public AudioClip audioClip
        {
            get { return GetAudioClip(true); }
        }

        public extern AudioClip oggVorbis
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadImageIntoTexture(Texture2D tex);

        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadVortaWeb();

        public extern ThreadPriority threadPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool enforceWebSecurityRestrictions();

        public static string EscapeUrlText(string s)
        {
            return EscapeUrlText(s, Encoding.UTF8);
        }

        public static string EscapeUrlText(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s == "")
                return "";
            if (e == null)
                return null;
            return WWWTextCodec.URLEncode(s, e);
        }

        public static string UnescapeUrlText(string s)
        {
            return UnescapeUrlText(s, Encoding.UTF8);
        }

        public static string UnescapeUrlText(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.IndexOf('%') == -1 && s.IndexOf('+') == -1)
                return s;
            return WWWTextCodec.URLDecode(s, e);
        }

        // The data of a request for the URL if it has already finished, else the empty string.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetURL(string url);

        public static Texture2D TextureFromUrl(string url)
        {
            return new WWW(url).texture;
        }

        public static Encoding FixedTextEncoding
        {
            get { return Encoding.ASCII; }
        }

        // Field names upper case, values as sent; a line without ": " adds nothing.
        internal static Dictionary<string, string> ParseHeaderText(string text)
        {
            if (text == null)
                throw new ArgumentException("text");
            Dictionary<string, string> table = new Dictionary<string, string>();
            StringReader reader = new StringReader(text);
            bool first = true;
            string line;
            while ((line = reader.ReadLine()) != null)
            {
                if (first)
                {
                    first = false;
                    if (line.StartsWith(StatusLinePrefix))
                    {
                        table[StatusLineKey] = line;
                        continue;
                    }
                }
                int separator = line.IndexOf(": ");
                if (separator == -1)
                    continue;
                table[line.Substring(0, separator).ToUpper()] = line.Substring(separator + 2);
            }
            return table;
        }

        private Encoding GetTextEncoding()
        {
            string contentType;
            if (!responseHeaderTable.TryGetValue("CONTENT-TYPE", out contentType))
                return Encoding.UTF8;
            int charset = contentType.IndexOf("charset", StringComparison.OrdinalIgnoreCase);
            if (charset == -1)
                return Encoding.UTF8;
            int equals = contentType.IndexOf('=', charset);
            if (equals == -1)
                return Encoding.UTF8;
            string name = contentType.Substring(equals + 1);
            int semicolon = name.IndexOf(';');
            if (semicolon != -1)
                name = name.Substring(0, semicolon);
            name = name.Trim().Trim('\'', '"').Trim();
            try
            {
                return Encoding.GetEncoding(name);
            }
            catch (Exception)
            {
                Debug.LogMessage("Unsupported encoding: '" + name + "'");
                return Encoding.UTF8;
            }
        }
    }
}
