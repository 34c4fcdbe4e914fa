using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text;
using System.Threading;
using VortaEngine;

namespace VortaEngineTests
{
    public class DownloadWaiter : MonoBehaviour
    {
        public string log = "";
        public bool doneWhenResumed;

        public IEnumerator Wait(WWW request)
        {
            log += "start ";
            yield return request;
            doneWhenResumed = request.isDone;
            log += "resumed ";
        }

        // For a request the test disposes while the coroutine waits: it is not read afterwards.
        public IEnumerator WaitOnly(WWW request)
        {
            log += "start ";
            yield return request;
            log += "resumed ";
        }
    }

    // VortaEngine.WWW in the engine host against the loopback web server: the player loop moves
    // the transfers, a coroutine waits on them.
    public static class TestWWW
    {
        // Frames of the real player loop until the request is done (at most about 20 s, a bound
        // against a hung run rather than a time to meet).
        private static void RunUntilDone(WWW request)
        {
            for (int i = 0; i < 4000 && !request.isDone; ++i)
            {
                BehaviourProbe.RunFrames(1);
                Thread.Sleep(5);
            }
            Assert.IsTrue(request.isDone, "the request finished");
        }

        private static void InitWWW(WWW request, string url, byte[] body, string[] headers)
        {
            typeof(WWW).GetMethod("InitWWW", BindingFlags.NonPublic | BindingFlags.Instance)
                .Invoke(request, new object[] { url, body, headers });
        }

        public static void AFreshCachedRequestForAnUncachedUrlGivesItsBundle()
        {
            BundleProbe.StartPersistentManager();
            try
            {
                string url = WebProbe.Url("/file?path=" + Uri.EscapeDataString(Path.Combine(BundleProbe.DataFolder(), "reef.vorta3d")));
                WWW request = WWW.CreateCached(url, 5);
                AssetBundle bundle = null;
                NativeProbe.StartConsoleCapture();
                string console;
                try
                {
                    bundle = request.assetBundle;
                }
                finally
                {
                    console = NativeProbe.StopConsoleCapture();
                }
                Assert.IsNotNull(bundle, "the bundle, waited for");
                try
                {
                    Assert.IsTrue(console.Contains("starting www download: " + url), console);
                    Assert.IsTrue(request.isDone, "done");
                    Assert.IsNull(request.error, "no error");
                    Assert.AreEqual(1.0f, request.progress, "progress");
                    Assert.AreEqual(bundle, request.assetBundle, "the same bundle again");
                    GameObject clown = bundle.mainAsset as GameObject;
                    Assert.AreEqual("Clownfish", clown != null ? clown.name : null, "its main asset");
                    Assert.AreEqual(url, request.url, "url");

                    // The data is offered only as the bundle.
                    Texture2D texture = new Texture2D(2, 2);
                    object bytes = "unread", picture = "unread";
                    List<string> seen = LogCapture.During(() =>
                    {
                        bytes = request.bytes;
                        picture = request.texture;
                        request.LoadImageIntoTexture(texture);
                    });
                    Assert.IsNull(bytes, "bytes");
                    Assert.IsNull(picture, "texture");
                    Assert.AreEqual(3, seen.Count, string.Join(" | ", seen.ToArray()));
                    foreach (string line in seen)
                        Assert.AreEqual("Error:WWWCached data can only be accessed using the assetBundle property!", line, "logged");
                    Assert.AreEqual(2, texture.width, "the texture is left as it was");
                    VortaEngine.Object.DestroyImmediate(texture, false);
                }
                finally
                {
                    bundle.Unload(true);
                    request.Dispose();
                }
            }
            finally
            {
                BundleProbe.StopPersistentManager();
                // The download went into the player's real cache: it is emptied again.
                Caching.CleanCache();
            }
        }

        public static void AYieldingCoroutineResumesOnceTheDownloadIsDone()
        {
            DownloadWaiter waiter = BehaviourProbe.Add<DownloadWaiter>();
            WWW request = new WWW(WebProbe.Url("/data?size=200000&chunk=20000&pause=0.02"));
            waiter.StartCoroutineFromEnumerator(waiter.Wait(request));
            Assert.AreEqual("start ", waiter.log, "waiting");
            Assert.AreEqual(0, request.size, "no size before it is done");
            Assert.AreEqual(0, request.bytes.Length, "an empty array before it is done, not null");
            for (int i = 0; i < 4000 && waiter.log == "start "; ++i)
            {
                BehaviourProbe.RunFrames(1);
                Thread.Sleep(5);
            }
            Assert.AreEqual("start resumed ", waiter.log, "resumed once");
            Assert.IsTrue(waiter.doneWhenResumed, "only once done");
            Assert.IsNull(request.error, "no error");
            Assert.AreEqual(200000, request.size, "the size");
            Assert.AreEqual(200000, request.bytes.Length, "the bytes");
            Assert.AreEqual(200000, request.bytesDownloaded, "the bytes received");
            Assert.AreEqual(1.0f, request.progress, "progress");
            Assert.AreEqual(1.0f, request.uploadProgress, "upload progress once answered");
            Assert.AreEqual(VortaEngine.ThreadPriority.Normal, request.threadPriority, "the default priority");
            request.threadPriority = VortaEngine.ThreadPriority.Low;
            Assert.AreEqual(VortaEngine.ThreadPriority.Low, request.threadPriority, "a stored priority");
            request.Dispose();
            BehaviourProbe.DestroyGameObject(waiter);
        }

        public static void DisposingAWaitedRequestCancelsItAndResumesTheCoroutine()
        {
            DownloadWaiter waiter = BehaviourProbe.Add<DownloadWaiter>();
            WWW stalled = new WWW(WebProbe.Url("/stall?size=100000"));
            waiter.StartCoroutineFromEnumerator(waiter.WaitOnly(stalled));
            // The quarter may come in more than one read.
            for (int i = 0; i < 4000 && stalled.bytesDownloaded < 25000; ++i)
            {
                BehaviourProbe.RunFrames(1);
                Thread.Sleep(5);
            }
            Assert.AreEqual(25000, stalled.bytesDownloaded, "a quarter arrived, then the server stalls");
            BehaviourProbe.RunFrames(3);
            Assert.AreEqual("start ", waiter.log, "still waiting");
            stalled.Dispose();
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual("start resumed ", waiter.log, "the cancelled request ended the wait");

            // Disposed twice: the second finds nothing; every other member says it is gone.
            stalled.Dispose();
            NullReferenceException gone = Assert.Throws<NullReferenceException>(() => { bool d = stalled.isDone; }, "isDone");
            Assert.AreEqual("WWW class has already been disposed.", gone.Message, "the message");
            Assert.Throws<NullReferenceException>(() => { byte[] b = stalled.bytes; }, "bytes");
            Assert.Throws<NullReferenceException>(() => { string u = stalled.url; }, "url");
            BehaviourProbe.DestroyGameObject(waiter);
        }

        public static void AStoppedCoroutineIsNotResumedWhenItsDownloadEnds()
        {
            DownloadWaiter waiter = BehaviourProbe.Add<DownloadWaiter>();
            WWW request = new WWW(WebProbe.Url("/data?size=50000&chunk=10000&pause=0.05"));
            waiter.StartCoroutineFromEnumerator(waiter.Wait(request));
            waiter.StopAllCoroutines();
            List<string> seen = LogCapture.During(() => RunUntilDone(request));
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual("start ", waiter.log, "not resumed");
            Assert.AreEqual(0, seen.Count, "nothing logged: " + string.Join(" | ", seen.ToArray()));
            request.Dispose();
            BehaviourProbe.DestroyGameObject(waiter);
        }

        public static void HeaderPairsGoWithABodyOnlyAndTheLaterNameWins()
        {
            int before = WebProbe.RequestCount();
            WWW paired = MakeRaw(WebProbe.Url("/echo"), Encoding.ASCII.GetBytes("abc"),
                             new string[] { "X-A", "1", "X-B", "2", "X-A", "3", "X-Lone" });
            WWW get = MakeRaw(WebProbe.Url("/echo"), null, new string[] { "X-A", "1" });
            RunUntilDone(paired);
            RunUntilDone(get);
            Assert.AreEqual("echo 3", paired.text, "the body arrived");

            int posted = -1;
            int got = -1;
            for (int i = before; i < WebProbe.RequestCount(); ++i)
            {
                if (WebProbe.Method(i) == "POST")
                    posted = i;
                else if (WebProbe.Method(i) == "GET")
                    got = i;
            }
            Assert.IsTrue(posted >= 0 && got >= 0, "both arrived");
            Assert.AreEqual("abc", WebProbe.Body(posted), "the body");
            Assert.AreEqual("3", WebProbe.Header(posted, "X-A"), "a repeated name keeps its later value");
            Assert.AreEqual("2", WebProbe.Header(posted, "X-B"), "the second pair");
            Assert.IsNull(WebProbe.Header(posted, "X-Lone"), "a lone last name is left out");
            Assert.AreEqual("3", WebProbe.Header(posted, "Content-Length"), "the body's length");
            Assert.IsNull(WebProbe.Header(got, "X-A"), "a GET sends no headers");
            paired.Dispose();
            get.Dispose();
        }

        private static WWW MakeRaw(string url, byte[] body, string[] headers)
        {
            WWW request = (WWW)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(WWW));
            InitWWW(request, url, body, headers);
            return request;
        }

        public static void ResponseTextAndHeadersFollowTheResponse()
        {
            WWW pending = new WWW(WebProbe.Url("/stall?size=1000"));
            Assert.Throws<VortaException>(() => { string t = pending.text; }, "text before done");
            Assert.Throws<VortaException>(() => { var h = pending.responseHeaderTable; }, "headers before done");
            Texture2D early = pending.texture;
            Assert.AreEqual(8, early.width, "the error picture's width before done");
            Assert.AreEqual(8, early.height, "and height");
            pending.Dispose();

            WWW latin = new WWW(WebProbe.Url("/text?type=text/plain;%20charset=%22iso-8859-1%22;%20format=flowed&hex=e9"));
            WWW plain = new WWW(WebProbe.Url("/text?type=text/plain&hex=c3a9"));
            WWW odd = new WWW(WebProbe.Url("/text?type=text/plain;charset=no-such-set&hex=c3a9"));
            WWW headers = new WWW(WebProbe.Url("/headers"));
            RunUntilDone(latin);
            RunUntilDone(plain);
            RunUntilDone(odd);
            RunUntilDone(headers);
            Assert.AreEqual("\u00e9", latin.text, "the quoted charset, cut at its ';'");
            Assert.AreEqual("\u00e9", latin.data, "data is the text");
            Assert.AreEqual("\u00e9", plain.text, "UTF-8 without a charset");
            List<string> seen = LogCapture.During(() => Assert.AreEqual("\u00e9", odd.text, "UTF-8 for an unknown set"));
            Assert.IsTrue(seen.Count == 1 && seen[0].Contains("no-such-set"), "the unknown set is named");

            Dictionary<string, string> table = headers.responseHeaderTable;
            Assert.AreEqual("1", table["X-ONE"], "names upper case");
            Assert.AreEqual("two words", table["X-TWO"], "values as sent");
            Assert.IsTrue(headers.responseHeadersString.Contains("X-Two: two words\n"), "the raw text");

            Dictionary<string, string> parsed = WWW.ParseHeaderText("HTTP/1.1 200 OK\nno separator\nA: b\nA: c\r\nMixed: CaSe");
            Assert.AreEqual("HTTP/1.1 200 OK", parsed[WWW.StatusLineKey], "the status line");
            Assert.AreEqual("c", parsed["A"], "a later value replaces");
            Assert.AreEqual("CaSe", parsed["MIXED"], "case kept");
            Assert.AreEqual(3, parsed.Count, "the line without separator adds nothing");
            Assert.Throws<ArgumentException>(() => WWW.ParseHeaderText(null), "null text");
            foreach (WWW request in new WWW[] { latin, plain, odd, headers })
                request.Dispose();
        }

        public static void AnErrorStatusIsTheRequestsError()
        {
            WWW missing = new WWW(WebProbe.Url("/status/404"));
            RunUntilDone(missing);
            Assert.IsTrue(missing.error.StartsWith("404 "), "the code first: " + missing.error);
            Assert.AreEqual(WebProbe.Url("/status/404"), missing.url, "the URL");
            missing.Dispose();

            WWW guarded = new WWW("http://user:wrong@127.0.0.1:" + WebProbe.Port() + "/basic");
            Assert.AreEqual(WebProbe.Url("/basic"), guarded.url, "credentials are not part of the URL");
            RunUntilDone(guarded);
            Assert.IsTrue(guarded.error.StartsWith("401 "), "a refused credential: " + guarded.error);
            guarded.Dispose();
        }

        public static void UrlTextEscapesAndUnescapes()
        {
            Assert.AreEqual("", WWW.EscapeUrlText(""), "empty");
            Assert.IsNull(WWW.EscapeUrlText(null), "null");
            Assert.IsNull(WWW.EscapeUrlText("a", null), "no encoding");
            Assert.AreEqual("a+b%c3%a9%26", WWW.EscapeUrlText("a b\u00e9&"), "escaped");
            Assert.IsNull(WWW.UnescapeUrlText(null), "null");
            string untouched = "plain/text";
            Assert.IsTrue(ReferenceEquals(untouched, WWW.UnescapeUrlText(untouched, null)), "the same text");
            Assert.AreEqual("a b\u00e9&", WWW.UnescapeUrlText("a+b%c3%a9%26"), "unescaped");
        }

        public static void GetURLAnswersOnlyAFinishedRequest()
        {
            Assert.AreEqual("", WWW.GetURL(WebProbe.Url("/data?size=10")), "not finished at once");
            Assert.IsFalse(WWW.enforceWebSecurityRestrictions(), "no restrictions here");
        }

        public static void ADownloadedSoundBecomesAClip()
        {
            string url = WebProbe.Url("/file?path=" + WebProbe.ContentFolder() + "/Sounds/Game/coin_0.wav");
            WWW request = new WWW(url);
            RunUntilDone(request);
            Assert.IsNull(request.error, "downloaded");
            AudioClip typed = request.GetAudioClip(false, false, AudioType.Wav);
            Assert.IsNotNull(typed, "a clip of the given type");
            Assert.IsTrue(typed.samples > 0, "with samples");
            AudioClip guessed = request.audioClip;
            Assert.IsNotNull(guessed, "the type told from the URL's extension");
            Assert.AreEqual(typed.samples, guessed.samples, "the same sound");
            request.Dispose();
        }
    }
}
