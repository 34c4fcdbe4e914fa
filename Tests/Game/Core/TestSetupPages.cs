using System;
using System.Collections.Generic;
using System.Globalization;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;
using Keys = GameDesignData.DataStore.Keys;
using K = OperatorMenuKit;

// The operator menu's second and third pages on the driven clock: the held move keys' repeat,
// the ticket rate's stepping (wrapping at its ends) and its save refused below 1, the two setup
// values through the digit popup, the operator code entered twice into its record log (a
// mismatch starts again), and the clock page's seconds and its clock that cannot be set here.
public static class TestSetupPages
{
    static void ToPage(K k, int entry)
    {
        k.OpenMenu();
        k.mainList.Select(entry);
        k.Press(13);
    }

    // One digit at the popup's cursor: the first key 9 enters 0, each further one adds 1; then
    // the cursor moves on.
    static void EnterDigits(K k, string digits)
    {
        foreach (char c in digits)
        {
            for (int i = 0; i <= c - '0'; ++i)
                k.Press(9);
            k.Press(12);
        }
    }

    public static void HoldingAMoveKeyMovesAtOnceAndEveryHalfSecond()
    {
        K.Run("SetupRepeat", k => {
            ToPage(k, 1);
            Assert.IsTrue(K.Shown(k.setup), "the setup page shows");
            var moves = new List<string>();
            int last = k.setup.selected;
            k.Key(10, true);
            for (int f = 0; f < 160; ++f)
            {
                if (k.setup.selected != last)
                {
                    moves.Add(f + ":" + k.setup.selected);
                    last = k.setup.selected;
                }
                k.Frames(1);
            }
            k.Key(10, false);
            k.Frames(100);
            Assert.AreEqual(4, moves.Count, "four moves in 1.6 s: " + string.Join(" ", moves.ToArray()));
            Assert.AreEqual("0:1", moves[0], "the first at once");
            for (int i = 1; i < moves.Count; ++i)
            {
                int gap = int.Parse(moves[i].Split(':')[0]) - int.Parse(moves[i - 1].Split(':')[0]);
                Assert.IsTrue(gap == 50 || gap == 51, "half a second (the frame the wait ends) between moves: " + string.Join(" ", moves.ToArray()));
            }
            Assert.AreEqual(4, k.setup.selected, "nothing after the release");
        });
    }

    public static void TheTicketRateStepsRoundItsEndsAndIsSavedOnlyFromOne()
    {
        K.Run("SetupRate", k => {
            ToPage(k, 1);
            k.setup.selected = SetupPage.kTickets;
            // start, key, frames held, shown after
            var cases = new[] { new { start = 10, key = 12, frames = 1, after = 1 }, new { start = 1, key = 11, frames = 1, after = 10 },
                                new { start = 3, key = 12, frames = 31, after = 5 } };
            foreach (var c in cases)
            {
                k.setup.ticketRateTicketsField.SetValue(c.start);
                k.Key(c.key, true);
                k.Frames(c.frames);
                k.Key(c.key, false);
                Assert.AreEqual(c.after, k.setup.ticketRateTicketsField.Value, "from " + c.start + " by key " + c.key);
            }
            k.setup.selected = SetupPage.kValue1;
            int before = k.setup.setupValue1Field.Value;
            k.Key(12, true);
            k.Frames(40);
            k.Key(12, false);
            Assert.AreEqual(before, k.setup.setupValue1Field.Value, "the repeat acts only on the ticket rate");

            Assert.IsTrue(k.setup.Save(), "a rate of 5 tickets for 1 unit is saved");
            Assert.AreEqual(Kit.Scrambled(5), Kit.Stored(Keys.ticketRateTickets), "on disk at once");
            k.setup.ticketRateUnitsField.minimum = 0;
            k.setup.ticketRateUnitsField.SetValue(0);
            List<string> lines = LogCapture.During(() => Assert.IsFalse(k.setup.Save(), "a rate of 0 units is refused"));
            Assert.AreEqual(1, k.store.TicketRateUnits.Value, "nothing written");
            Assert.AreEqual(1, lines.FindAll(l => l.Contains("not saved")).Count, "told");
            Assert.AreEqual(GameDesignData.OperatorMenu.saveRefused[0], k.setup.message.label.text, "and shown");
        });
    }

    public static void ARateChangeRestatesTheUnbookedTicketsAtTheNewRate()
    {
        K.Run("SetupRateFold", k => {
            ToPage(k, 1);
            // old rate (units/tickets) and tickets paid not yet booked, new rate, balance drop, remainder after
            var cases = new[] {
                new { u0 = 1, t0 = 4, r = 3, u1 = 1, t1 = 2, drop = 0, after = 1, what = "3/4 of a unit is one whole new ticket" },
                new { u0 = 3, t0 = 4, r = 3, u1 = 1, t1 = 1, drop = 2, after = 0, what = "2.25 units book two" },
                new { u0 = 2, t0 = 3, r = 2, u1 = 1, t1 = 3, drop = 1, after = 1, what = "four new tickets book one group" },
                new { u0 = 1, t0 = 2, r = 5, u1 = 1, t1 = 3, drop = 2, after = 1, what = "whole old groups left over are booked" },
                new { u0 = 1, t0 = 4, r = 3, u1 = 1, t1 = 4, drop = 0, after = 3, what = "the same rate keeps the remainder" },
            };
            foreach (var c in cases)
            {
                k.store.TicketRateUnits.SetNow(c.u0);
                k.store.TicketRateTickets.SetNow(c.t0);
                k.store.TicketRemainder.SetNow(c.r);
                k.store.NetIn.SetNow(100);
                k.setup.ticketRateUnitsField.SetValue(c.u1);
                k.setup.ticketRateTicketsField.SetValue(c.t1);
                Assert.IsTrue(k.setup.Save(), c.what + ": saved");
                Assert.AreEqual((100 - c.drop).ToString(), Kit.Stored(Keys.netInWide), c.what + ": balance on disk");
                Assert.AreEqual(c.after.ToString(), Kit.Stored(Keys.ticketRemainder), c.what + ": remainder on disk");
                Assert.AreEqual(Kit.Scrambled(c.t1), Kit.Stored(Keys.ticketRateTickets), c.what + ": the rate with them");
            }
        });
    }

    public static void ASetupValueIsEnteredWithTheDigitPopup()
    {
        K.Run("SetupValue", k => {
            ToPage(k, 1);
            k.setup.selected = SetupPage.kValue2;
            k.Press(13);
            Assert.IsTrue(K.Shown(k.root.popup), "the popup shows");
            EnterDigits(k, "000042");
            k.Press(13);
            Assert.AreEqual(Kit.Scrambled(42), Kit.Stored(Keys.setupValue2), "the second setup value, on disk");
            Assert.AreEqual(0, k.store.SetupValue1.Value, "the first untouched");
            Assert.IsFalse(K.Shown(k.root.popup), "the popup goes");
            Assert.IsTrue(k.setup.confirmed, "confirmed");
            Assert.AreEqual(42, k.setup.setupValue2Field.Value, "the page shows it");
            Assert.AreEqual(GameDesignData.OperatorMenu.valueDone[0], k.setup.message.label.text, "done");
            new ValueEntryHandler(k.setup, SetupPage.kValue1, false).Invoke(SetupPage.kValue2, 7);
            Assert.AreEqual(0, k.store.SetupValue1.Value, "an entry of another item writes nothing");
            Assert.AreEqual(GameDesignData.OperatorMenu.valueTryAgain[0], k.setup.message.label.text, "and asks again");
        });
    }

    public static void TheOperatorCodeIsEnteredTwiceAndItsDigestGoesToTheRecordLog()
    {
        K.Run("SetupCode", k => {
            ToPage(k, 1);
            k.setup.selected = SetupPage.kCode;
            k.Press(13);
            EnterDigits(k, "123456");
            k.Press(13);
            Assert.AreEqual(GameDesignData.OperatorMenu.codeEnterAgain[0], k.setup.message.label.text, "enter again");
            Assert.AreEqual(0, k.root.popup.entered, "the popup starts over");
            EnterDigits(k, "654321");
            k.Press(13);
            Assert.AreEqual(GameDesignData.OperatorMenu.codeMismatch[0], k.setup.message.label.text, "a different code");
            EnterDigits(k, "123456");
            k.Press(13);
            EnterDigits(k, "123456");
            k.Press(13);
            Assert.AreEqual(GameDesignData.OperatorMenu.codeDone[0], k.setup.message.label.text, "changed");
            Assert.IsFalse(K.Shown(k.root.popup), "the popup goes");
            var log = new HotFileBinaryLowIO<ulong>(GameDesignData.OperatorMenu.codeLogFile, Application.persistentDataPath + "/");
            try
            {
                // SHA-256("123456") begins 8d 96 9e ef 6e ca d3 c2.
                Assert.AreEqual(0xc2d3ca6eef9e968dUL, log.ReadLast(), "the code's digest is the log's newest record");
                log.Clear();
            }
            finally
            {
                log.Close();
            }
            var handler = new CodeChangeHandler(k.setup, null);
            handler.Invoke(3, 1);
            Assert.AreEqual(string.Format(GameDesignData.OperatorMenu.codePrompt[0], 6), k.setup.message.label.text,
                            "another entry is asked for the code's digits");
            Assert.AreEqual(1, handler.State, "and changes nothing");
        });
    }

    public static void TheClockPageTicksEverySecondAndCannotSetTheClock()
    {
        K.Run("Clock", k => {
            ToPage(k, 2);
            Assert.IsTrue(K.Shown(k.clock), "the clock page shows");
            string first = k.clock.clockLabel.text;
            DateTime parsed;
            Assert.IsTrue(DateTime.TryParseExact(first, "yyyy-MM-dd HH:mm:ss", CultureInfo.InvariantCulture, DateTimeStyles.None,
                                                 out parsed), "the design's format: " + first);
            Assert.IsTrue(Math.Abs((DateTime.Now - parsed).TotalMinutes) < 5, "the local time");
            Assert.IsFalse(SetupClockPage.SetLocalDateTime(DateTime.Now), "the system keeps its clock");
            k.Press(13);
            Assert.IsTrue(k.clock.marks[0].enabled && k.clock.marks[1].enabled, "the marks show");
            Assert.AreEqual(GameDesignData.OperatorMenu.clockOff[0], k.clock.message.label.text, "and the page says why");
            k.Frames(105);
            Assert.IsFalse(k.clock.marks[0].enabled || k.clock.marks[1].enabled, "a second later they go");
            k.Press(14);
            Assert.IsTrue(K.Shown(k.mainList) && !K.Shown(k.clock), "back on the list");
        });
    }
}
