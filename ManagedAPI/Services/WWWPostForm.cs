using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace VortaEngine
{
    // The fields and files of a form for a WWW post: an url-encoded body while the form holds only
    // text fields, a multipart/form-data body once a file was added. headers and data are built
    // from the entries at each read, so read data after the last addition.
    public sealed class WWWPostForm
    {
        private const int BoundaryLength = 40;
        private static readonly byte[] PngSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };

        private List<byte[]> entryBytes;
        private List<string> entryNames;
        private List<string> entryFileNames;
        private List<string> entryTypes;
        private byte[] boundary;
        private bool hasBinaryData;

        public WWWPostForm()
        {
            entryBytes = new List<byte[]>();
            entryNames = new List<string>();
            entryFileNames = new List<string>();
            entryTypes = new List<string>();
            // Letters and digits, each of the 62 with equal chance, from the engine's random sequence.
            boundary = new byte[BoundaryLength];
            for (int i = 0; i < BoundaryLength; ++i)
            {
                int value = Random.Range(48, 110);
                if (value > 57)
                    value += 7;
                if (value > 90)
                    value += 6;
                boundary[i] = (byte)value;
            }
            hasBinaryData = false;
        }

        public void AddField(string fieldName, string value)
        {
            AddField(fieldName, value, Encoding.UTF8);
        }

        public void AddField(string fieldName, string value, Encoding e)
        {
            entryNames.Add(fieldName);
            entryFileNames.Add(null);
            entryBytes.Add(e.GetBytes(value));
            entryTypes.Add("text/plain; charset=\"" + e.WebName + "\"");
        }

        public void AddField(string fieldName, int i)
        {
            AddField(fieldName, i.ToString());
        }

        public void AddFileField(string fieldName, byte[] contents)
        {
            AddFileField(fieldName, contents, null, null);
        }

        public void AddFileField(string fieldName, byte[] contents, string fileName)
        {
            AddFileField(fieldName, contents, fileName, null);
        }

        public void AddFileField(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            hasBinaryData = true;
            bool png = IsPng(contents);
            if (fileName == null)
                fileName = fieldName + (png ? ".png" : ".dat");
            if (mimeType == null)
                mimeType = png ? "image/png" : "application/octet-stream";
            entryNames.Add(fieldName);
            entryFileNames.Add(fileName);
            entryBytes.Add(contents);
            entryTypes.Add(mimeType);
        }

        public Hashtable headers
        {
            get
            {
                Hashtable table = new Hashtable();
                if (hasBinaryData)
                    table["Content-Type"] = "multipart/form-data; boundary=\"" + Encoding.UTF8.GetString(boundary) + "\"";
                else
                    table["Content-Type"] = "application/x-www-form-urlencoded";
                return table;
            }
        }

        public byte[] data
        {
            get { return hasBinaryData ? MultipartBody() : UrlEncodedBody(); }
        }

        // More than the signature itself: eight bytes alone are no picture.
        private static bool IsPng(byte[] contents)
        {
            if (contents == null || contents.Length <= PngSignature.Length)
                return false;
            for (int i = 0; i < PngSignature.Length; ++i)
            {
                if (contents[i] != PngSignature[i])
                    return false;
            }
            return true;
        }

        private byte[] UrlEncodedBody()
        {
            Encoding ascii = WWW.FixedTextEncoding;
            byte[] ampersand = ascii.GetBytes("&");
            byte[] equals = ascii.GetBytes("=");
            using (MemoryStream body = new MemoryStream(1024))
            {
                for (int i = 0; i < entryNames.Count; ++i)
                {
                    if (i > 0)
                        Write(body, ampersand);
                    Write(body, WWWTextCodec.URLEncode(Encoding.UTF8.GetBytes(entryNames[i])));
                    Write(body, equals);
                    Write(body, WWWTextCodec.URLEncode(entryBytes[i]));
                }
                return body.ToArray();
            }
        }

        private byte[] MultipartBody()
        {
            Encoding ascii = WWW.FixedTextEncoding;
            byte[] lineBreak = ascii.GetBytes("\r\n");
            byte[] dashes = ascii.GetBytes("--");
            byte[] contentType = ascii.GetBytes("Content-Type: ");
            byte[] disposition = ascii.GetBytes("Content-Disposition: form-data; name=\"");
            byte[] fileNameStart = ascii.GetBytes("; filename=\"");
            byte[] quote = ascii.GetBytes("\"");
            using (MemoryStream body = new MemoryStream(1024))
            {
                for (int i = 0; i < entryNames.Count; ++i)
                {
                    Write(body, lineBreak);
                    Write(body, dashes);
                    Write(body, boundary);
                    Write(body, lineBreak);
                    Write(body, contentType);
                    Write(body, Encoding.UTF8.GetBytes(entryTypes[i]));
                    Write(body, lineBreak);
                    Write(body, disposition);
                    Write(body, Encoding.UTF8.GetBytes(HeaderWord(entryNames[i])));
                    Write(body, quote);
                    if (entryFileNames[i] != null)
                    {
                        Write(body, fileNameStart);
                        Write(body, Encoding.UTF8.GetBytes(HeaderWord(entryFileNames[i])));
                        Write(body, quote);
                    }
                    Write(body, lineBreak);
                    Write(body, lineBreak);
                    Write(body, entryBytes[i]);
                }
                Write(body, lineBreak);
                Write(body, dashes);
                Write(body, boundary);
                Write(body, dashes);
                Write(body, lineBreak);
                return body.ToArray();
            }
        }

        // A name is written as an encoded word when it is not printable ASCII, when it already
        // looks like one, or when it holds a double quote, which would end the quoted parameter.
        private static string HeaderWord(string name)
        {
            if (WWWTextCodec.IsPrintableAscii(name) && name.IndexOf("=?") == -1 && name.IndexOf('"') == -1)
                return name;
            return "=?" + Encoding.UTF8.HeaderName + "?Q?" + WWWTextCodec.QEncode(name, Encoding.UTF8) + "?=";
        }

        private static void Write(MemoryStream stream, byte[] bytes)
        {
            stream.Write(bytes, 0, bytes.Length);
        }
    }
}
