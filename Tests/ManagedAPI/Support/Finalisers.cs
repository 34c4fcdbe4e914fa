using System;
using System.Threading;

namespace VortaEngineTests
{
    // Full collections until what finalisers do has happened. One collection and
    // GC.WaitForPendingFinalizers promise less than a test needs: the wait returns at once when the
    // collector's thread has already taken the last finaliser off its queue but is still running
    // it, and an object a stale stack slot still pointed at is only found by a later collection.
    public static class Finalisers
    {
        // False when the condition still does not hold after the limit.
        public static bool CollectUntil(Func<bool> condition, int limit = 500)
        {
            for (int round = 0; round < limit; round++)
            {
                if (condition())
                    return true;
                GC.Collect();
                GC.WaitForPendingFinalizers();
                if (condition())
                    return true;
                Thread.Sleep(1);
            }
            return condition();
        }
    }
}
