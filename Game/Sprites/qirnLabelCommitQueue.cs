using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VortaEngine;

// The hidden singleton that rebuilds every label changed this frame, once, after the frame's
// script updates; screen cameras flush it too before they render. It lives on a hidden game
// object of its own that survives level loads.
public class qirnLabelCommitQueue : MonoBehaviour
{
    internal const string kObjectName = "Label commit queue";

    static qirnLabelCommitQueue instance;
    List<qirnLabelMesh> queued = new List<qirnLabelMesh>(64);

    public static qirnLabelCommitQueue Instance
    {
        get
        {
            if (instance == null)
                instance = FindFirstObjectOfType(typeof(qirnLabelCommitQueue)) as qirnLabelCommitQueue;
            if (instance == null)
            {
                GameObject holder = new GameObject(kObjectName);
                holder.hideFlags = (HideFlags)3;
                instance = holder.AddComponentGeneric<qirnLabelCommitQueue>();
                DontDestroyOnLoad(holder);
            }
            return instance;
        }
    }

    public static void QueueLabel(qirnLabelMesh label)
    {
        Instance.queued.Add(label);
    }

    // Labels are queued only through Instance, so without one there is nothing to flush and
    // none is made.
    public static void FlushAll()
    {
        if (instance != null)
            instance.Flush();
    }

    // Rebuilds the labels queued so far; destroyed ones are skipped. A label queued while the
    // flush runs stays queued for the next one.
    public void Flush()
    {
        int count = queued.Count;
        if (count == 0)
            return;
        for (int i = 0; i < count; ++i)
        {
            qirnLabelMesh label = queued[i];
            if (label != null)
                label.DoCommit();
        }
        queued.RemoveRange(0, count);
    }

    // Never inlined, so that the engine calls this short per-frame body directly, as it does
    // longer ones, with its frame kept for exceptions.
    [MethodImpl(MethodImplOptions.NoInlining)]
    void LateUpdate()
    {
        Flush();
    }

    void Start()
    {
        StartCoroutineFromEnumerator(FlushOnce());
    }

    IEnumerator FlushOnce()
    {
        Flush();
        yield break;
    }
}
