using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Pings measured on the network manager's ping thread, one at a time.
    public static class TestPing
    {
        // Updates the managers until every ping is done (a generous bound), checking on the way that
        // a ping that is not done has no time yet.
        static void PumpUntilDone(params Ping[] pings)
        {
            for (int round = 0; round < 2000; ++round)
            {
                bool all = true;
                foreach (Ping ping in pings)
                {
                    // The time first: a ping measured on another thread may end between the two
                    // reads, and it takes its time and its end together.
                    int time = ping.time;
                    bool done = ping.isDone;
                    if (!done)
                        Assert.AreEqual(-1, time, "no time before the ping is done");
                    all &= done;
                }
                if (all)
                    return;
                NetworkProbe.Pump(5);
            }
            Assert.IsTrue(false, "the pings ended");
        }

        public static void PingsEndDoneWithTheirTimeOrMinusOneAndAreMeasuredInTurn()
        {
            NetworkProbe.Install();
            try
            {
                Ping loopback = new Ping("127.0.0.1");
                Ping empty = new Ping("");
                Ping second = new Ping("127.0.0.1");
                Assert.AreEqual("127.0.0.1", loopback.ip, "its address");
                PumpUntilDone(loopback, empty, second);
                if (NetworkProbe.IcmpAvailable())
                {
                    Assert.IsTrue(loopback.time >= 0, "loopback answered: " + loopback.time);
                    Assert.IsTrue(second.time >= 0, "the queued ping ran after it: " + second.time);
                }
                Assert.AreEqual(-1, empty.time, "an empty address is never answered");
                Assert.AreEqual("", empty.ip, "and has no address");

                loopback.DestroyPing();
                Assert.IsFalse(loopback.isDone, "a destroyed ping reads as not done");
                Assert.AreEqual(-1, loopback.time, "with no time");
                Assert.AreEqual("", loopback.ip, "and no address");
                loopback.DestroyPing();
                Assert.IsFalse(loopback.isDone, "destroying it again does nothing");
                empty.DestroyPing();
                second.DestroyPing();
            }
            finally
            {
                NetworkProbe.Uninstall();
            }
        }

        public static void APingWithoutANetworkManagerEndsAtOnce()
        {
            Ping ping = new Ping("127.0.0.1");
            Assert.IsTrue(ping.isDone, "nothing will measure it");
            Assert.AreEqual(-1, ping.time, "so it has no time");
            ping.DestroyPing();
        }

        public static void InstanceMembersOfANullPingRaiseTheNullReferenceException()
        {
            Ping none = null;
            Assert.Throws<NullReferenceException>(() => { bool done = none.isDone; }, "isDone");
            Assert.Throws<NullReferenceException>(() => { int time = none.time; }, "time");
            Assert.Throws<NullReferenceException>(() => { string ip = none.ip; }, "ip");
            Assert.Throws<NullReferenceException>(() => none.DestroyPing(), "DestroyPing");
        }
    }
}
