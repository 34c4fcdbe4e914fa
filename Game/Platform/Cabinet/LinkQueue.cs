using System;
using System.Collections.Generic;
using System.Threading;

// One direction of a board link: the producer appends under the lock, waiting for it; the
// consumer swaps the filled list against its own with a take of the lock that does not wait, so
// neither side holds the other up for long.
internal sealed class LinkQueue<T>
{
    readonly object gate = new object();
    List<T> filling = new List<T>();
    List<T> taken = new List<T>();

    /// The lock of the queue; also guards what travels with it (the serial link's repeat frame).
    public object Gate { get { return gate; } }

    public void Add(T item)
    {
        lock (gate)
            filling.Add(item);
    }

    public void AddRange(List<T> items)
    {
        lock (gate)
            filling.AddRange(items);
    }

    /// What was added since the last take, in order; empty when the lock was busy (it waits
    /// for the next take then). The list is the consumer's until its next take.
    public List<T> TryTake()
    {
        taken.Clear();
        if (!Monitor.TryEnter(gate))
            return taken;
        try
        {
            List<T> swap = filling;
            filling = taken;
            taken = swap;
        }
        finally
        {
            Monitor.Exit(gate);
        }
        return taken;
    }

    /// Cuts the first count bytes of the buffer into frames with the parser (on the producer's
    /// thread) and adds them; without a parser nothing is received.
    public void AddParsed(Func<byte[], List<T>> parser, byte[] buffer, int count)
    {
        if (parser == null)
            return;
        byte[] chunk = new byte[count];
        Array.Copy(buffer, chunk, count);
        List<T> frames = parser(chunk);
        if (frames != null && frames.Count > 0)
            AddRange(frames);
    }

    /// Hands what was added since the last take to the handler, in order; without a handler it
    /// is dropped.
    public void Dispatch(Action<T> handler)
    {
        List<T> received = TryTake();
        if (handler != null)
            foreach (T item in received)
                handler(item);
    }
}
