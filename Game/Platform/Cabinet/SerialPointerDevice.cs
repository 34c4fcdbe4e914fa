using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;

// Reads a sensor-grid pointer (a frame of light beams over columns and rows) over the serial
// link on the same object: polls it with a position request every 100 ms, assembles its 7-byte
// answers one byte at a time and raises `OnPointer` with the normalised point when it moved far
// enough or enough time passed since the last answer.
public class SerialPointerDevice : MonoBehaviour
{
    const byte kPositionRequest = 0x90;
    const byte kCommand91 = 0x91;
    const byte kCommandF0 = 0xF0;
    const byte kStatusCondition = 0xF5;
    const int kAnswerLength = 7;
    const int kRepeatMs = 100;
    const float kMoveDistance = 0.075f;
    const float kQuietSeconds = 0.1f;

    public delegate void PointerHandler(float x, float y);

    public DaskSerial link;
    byte[] frameBuffer;
    /// Kept for the point check; nothing adds to it.
    List<Vector2> points;
    public event PointerHandler OnPointer;
    /// Sensor columns.
    public int Columns = 40;
    /// Sensor rows.
    public int Rows = 23;
    /// Bytes of the current answer received so far.
    int byteCount;
    Vector2 lastPoint;
    /// Real time since start-up at the previous answer, in seconds.
    float lastTime;

    /// Real time since start-up; tests drive a clock of their own.
    internal static Func<float> realTime = () => Time.realtimeSinceStartup;

    void Awake()
    {
        if (link == null)
            link = (DaskSerial)gameObject.GetComponent(typeof(DaskSerial));
        frameBuffer = new byte[4096];
        byteCount = 0;
        points = new List<Vector2>();
    }

    void Start()
    {
        Open();
        if (link != null)
            link.SetRepeat(new[] { kPositionRequest }, kRepeatMs);
    }

    void OnGUI()
    {
        if (LayoutButton("Open"))
            Open();
        if (LayoutButton("Send 0x90"))
            RequestPosition();
        if (LayoutButton("Send 0x91"))
            SendCommand91();
        if (LayoutButton("Send 0xF0"))
            SendCommandF0();
    }

    static bool LayoutButton(string caption)
    {
        GUIContent content = new GUIContent(caption);
        return GUI.ButtonContentStyled(GUILayoutUtility.ReserveRect(content, GUI.skin.button), content, GUI.skin.button);
    }

    /// Joins the link's package handler, gives the link a parser of one package per byte when
    /// it has none, and opens it.
    public bool Open()
    {
        if (link == null)
            return false;
        link.packageHandler = (DaskSerial.PackageHandler)Delegate.Remove(link.packageHandler, new DaskSerial.PackageHandler(OnPackage));
        link.packageHandler = (DaskSerial.PackageHandler)Delegate.Combine(link.packageHandler, new DaskSerial.PackageHandler(OnPackage));
        if (link.frameParser == null)
            link.frameParser = SplitBytes;
        return link.Open();
    }

    /// One package per received byte: the answers are assembled byte by byte.
    public static List<DaskSerial.Package> SplitBytes(byte[] chunk)
    {
        var packages = new List<DaskSerial.Package>(chunk.Length);
        foreach (byte b in chunk)
        {
            DaskSerial.Package package = new DaskSerial.Package();
            package.Data = new[] { b };
            packages.Add(package);
        }
        return packages;
    }

    void Send(byte command)
    {
        if (link != null)
            link.Send(new[] { command });
    }

    public void RequestPosition() { Send(kPositionRequest); }
    public void SendCommand91() { Send(kCommand91); }
    public void SendCommandF0() { Send(kCommandF0); }

    /// Takes the first byte of the package into the answer being assembled; a status condition
    /// as the second byte is not kept.
    public void OnPackage(DaskSerial.Package package)
    {
        if (package == null || package.Data == null || package.Data.Length == 0)
            return;
        int i = byteCount;
        frameBuffer[i] = package.Data[0];
        byteCount = i + 1;
        if (i == 1 && frameBuffer[i] == kStatusCondition)
            byteCount = 1;
        if (i == kAnswerLength - 1)
        {
            byteCount = 0;
            ParseFrame();
        }
    }

    void ParseFrame()
    {
        byte[] b = frameBuffer;
        if (b[1] == kStatusCondition)
            Debug.LogMessage("The pointer device reports its status condition.");
        if (b[1] % 2 == 0)
            Debug.LogMessage("The pointer device reports an even status " + b[1] + ".");
        int x = (b[3] & 0xAA) | (b[5] & 0x55);
        int y = (b[4] & 0xAA) | ((b[6] & 0xAA) / 2);
        int column = (x - 130) / 2;
        int row = (y - 2) / 2;
        Vector2 point = new Vector2((column + 1) / (float)(Columns + 1), 1f - (row + 1) / (float)Rows);
        float now = realTime();
        float dx = point.x - lastPoint.x, dy = point.y - lastPoint.y;
        if ((Math.Sqrt(dx * dx + dy * dy) > kMoveDistance || now - lastTime > kQuietSeconds) && OnPointer != null)
            OnPointer(point.x, point.y);
        lastPoint = point;
        lastTime = now;
    }

    /// The point check: waits until points are listed, then logs the pairs closer than 0.1.
    /// Nothing starts it or fills the list.
    public IEnumerator CheckPoints()
    {
        while (points.Count == 0)
            yield return new WaitForSeconds(0.025f);
        Debug.LogMessage("The pointer device checks " + points.Count + " points.");
        Vector2[] copy = points.ToArray();
        var close = new List<Vector2>();
        for (int i = 0; i < copy.Length; ++i)
            for (int j = i + 1; j < copy.Length; ++j)
            {
                if (IsOrigin(copy[i]) || IsOrigin(copy[j]))
                    continue;
                float dx = copy[i].x - copy[j].x, dy = copy[i].y - copy[j].y;
                if (Math.Sqrt(dx * dx + dy * dy) < 0.1)
                {
                    close.Add(copy[i]);
                    copy[i] = new Vector2(0, 0);
                }
            }
        Debug.LogMessage("The pointer device finds " + close.Count + " points close to another.");
    }

    static bool IsOrigin(Vector2 p)
    {
        return p.x == 0 && p.y == 0;
    }
}
