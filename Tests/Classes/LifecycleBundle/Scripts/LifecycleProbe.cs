using System;
using System.Threading;
using VortaEngine;

// Reports, one "LifecycleProbe:" line each, what the host's start and end of a run give
// scripts: the frame count the preferences kept from the run before, the first frame, and the
// quit message. Every frame stores its count in the preferences without saving them, so that
// only the host's own write at the end of the run keeps it. What else it does comes from its
// environment:
//   LIFECYCLE_PROBE_QUIT_AFTER=N   quits at frame N;
//   LIFECYCLE_PROBE_WORKER=thread  at the first frame starts a thread whose exception nothing
//                                  catches, and quits at the frame that sees the thread ended;
//   LIFECYCLE_PROBE_WORKER=pool    the same with a work item of the thread pool, quitting 30
//                                  frames after the item began;
//   LIFECYCLE_PROBE_SCREENSHOT=F   asks for a screenshot named F at the second frame;
//   LIFECYCLE_PROBE_SUPERSIZE=N    with the super size N;
//   LIFECYCLE_PROBE_SECOND=G       and for one named G in the same frame after it.
public class LifecycleProbe : MonoBehaviour
{
    private int m_Frames;
    private int m_QuitAfter;
    private Thread m_Worker;
    private ManualResetEvent m_Pooled;
    private int m_FramesSincePooled;

    void Report(string text)
    {
        Debug.LogMessage("LifecycleProbe: " + text);
    }

    void Start()
    {
        Report("previous run's frames " + PlayerPrefs.GetInt("frames", 0));
        int.TryParse(Environment.GetEnvironmentVariable("LIFECYCLE_PROBE_QUIT_AFTER"), out m_QuitAfter);
    }

    void Update()
    {
        ++m_Frames;
        PlayerPrefs.SetInt("frames", m_Frames);
        if (m_Frames == 1)
        {
            Report("running");
            string worker = Environment.GetEnvironmentVariable("LIFECYCLE_PROBE_WORKER");
            if (worker == "thread")
            {
                m_Worker = new Thread(ThrowOnWorker);
                m_Worker.Start();
            }
            else if (worker == "pool")
            {
                m_Pooled = new ManualResetEvent(false);
                ThreadPool.QueueUserWorkItem(state => { m_Pooled.Set(); ThrowOnWorker(); });
            }
        }
        if (m_Frames == 2)
        {
            string screenshot = Environment.GetEnvironmentVariable("LIFECYCLE_PROBE_SCREENSHOT");
            string superSize = Environment.GetEnvironmentVariable("LIFECYCLE_PROBE_SUPERSIZE");
            string second = Environment.GetEnvironmentVariable("LIFECYCLE_PROBE_SECOND");
            int factor = string.IsNullOrEmpty(superSize) ? 0 : int.Parse(superSize);
            if (!string.IsNullOrEmpty(screenshot))
                Application.CaptureScreenshot(screenshot, factor);
            if (!string.IsNullOrEmpty(second))
                Application.CaptureScreenshot(second, factor);
        }
        if ((m_Worker != null && !m_Worker.IsAlive) || (m_Pooled != null && m_Pooled.WaitOne(0) && ++m_FramesSincePooled == 30))
        {
            Report("worker ended, the main thread goes on");
            m_Worker = null;
            m_Pooled = null;
            Quit();
        }
        if (m_QuitAfter > 0 && m_Frames == m_QuitAfter)
            Quit();
    }

    void Quit()
    {
        Report("quitting after " + m_Frames + " frames");
        Application.Quit();
    }

    void OnApplicationQuit()
    {
        Report("application quit");
    }

    static void ThrowOnWorker()
    {
        throw new InvalidOperationException("thrown on a worker thread");
    }
}
