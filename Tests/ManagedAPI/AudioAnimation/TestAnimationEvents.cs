using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public enum EventByte : byte
    {
        None = 0,
    }

    // Receives a clip's events on the animated object and notes each call, in order, in `calls`
    // (shared with the second receiver, so that the order across scripts shows).
    public class EventReceiver : MonoBehaviour
    {
        public static List<string> calls = new List<string>();
        public AnimationEvent kept;
        public string writeRefused = "";
        public static AnimationClip toAdd;

        void Bare() { calls.Add("bare"); }
        void Text(string text) { calls.Add("text " + text); }
        void Number(float value) { calls.Add("float " + (int)(value * 10)); }
        void Whole(int value) { calls.Add("int " + value); }
        void Mode(WrapMode mode) { calls.Add("enum " + (int)mode); }
        void SmallMode(EventByte mode) { calls.Add("byte enum " + (int)mode); }
        void Thing(GameObject thing) { calls.Add("object " + (thing == null ? "none" : thing.name)); }
        void Flag(bool flag) { calls.Add("bool"); }
        void Two(int a, int b) { calls.Add("two"); }
        void Record(AnimationEvent evt)
        {
            calls.Add("event " + evt.functionName + " " + evt.intParameter + " " + evt.animationState.name);
            kept = evt;
            try
            {
                evt.intParameter = 9;
            }
            catch (VortaException refused)
            {
                writeRefused = refused.Message;
            }
        }

        void AtStart() { calls.Add("S"); }
        void AtEnd() { calls.Add("E"); }
        void Park(AnimationEvent evt)
        {
            calls.Add("park");
            evt.animationState.speed = 0;
        }

        void DestroyOwner()
        {
            calls.Add("destroy");
            VortaEngine.Object.Destroy(gameObject, 0.0f);
        }
        void AddAClip()
        {
            calls.Add("add clip");
            ((Animation)GetComponent(typeof(Animation))).AddClip(toAdd, "Added");
        }
        void AddAComponent()
        {
            calls.Add("add component");
            gameObject.AddComponentOfType(typeof(SecondReceiver));
        }
        void Deactivate()
        {
            calls.Add(name + " deactivate");
            gameObject.SetActive(false);
        }
        void DisableAnimation()
        {
            calls.Add(name + " disable");
            ((Animation)GetComponent(typeof(Animation))).enabled = false;
        }
        void Named() { calls.Add(name + " named"); }
        void RemoveTheClip(AnimationEvent evt)
        {
            calls.Add("remove clip");
            ((Animation)GetComponent(typeof(Animation))).RemoveClip(evt.animationState.clip);
        }
    }

    public class SecondReceiver : MonoBehaviour
    {
        void Bare() { EventReceiver.calls.Add("second bare"); }
    }

    // A clip's events fired by the legacy animation update in the real player loop: the argument
    // each method gets, every script called in order, the lent event's scope, passes through
    // looping and ping-pong clips, a parked cursor, and handlers that change what is updating.
    public static class TestAnimationEvents
    {
        // A one-second clip moving the object's x, with the events (time, function name).
        static AnimationClip Clip(WrapMode wrapMode, params AnimationEvent[] events)
        {
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.x", new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1)));
            clip.wrapMode = wrapMode;
            foreach (AnimationEvent evt in events)
                clip.AddEvent(evt);
            return clip;
        }

        static AnimationEvent At(float time, string function)
        {
            AnimationEvent evt = new AnimationEvent();
            evt.time = time;
            evt.functionName = function;
            return evt;
        }

        // A receiver on a fresh object whose Animation plays the clip under "Move" from the next frame.
        static EventReceiver Playing(AnimationClip clip)
        {
            EventReceiver receiver = BehaviourProbe.Add<EventReceiver>();
            EventReceiver.calls.Clear();
            var animation = (Animation)receiver.gameObject.AddComponentOfType(typeof(Animation));
            animation.AddClip(clip, "Move");
            animation.Play("Move");
            return receiver;
        }

        static Animation AnimationOf(EventReceiver receiver)
        {
            return (Animation)receiver.GetComponent(typeof(Animation));
        }

        public static void EachMethodGetsTheArgumentItsParameterAsksForAndEveryScriptIsCalled()
        {
            GameObject prop = new GameObject("Prop");
            AnimationEvent text = At(0.15f, "Text");
            text.data = "hello";
            AnimationEvent number = At(0.2f, "Number");
            number.floatParameter = 2.5f;
            AnimationEvent whole = At(0.25f, "Whole");
            whole.intParameter = 7;
            AnimationEvent mode = At(0.3f, "Mode");
            mode.intParameter = 4;
            AnimationEvent small = At(0.32f, "SmallMode");
            small.intParameter = 200;
            AnimationEvent thing = At(0.35f, "Thing");
            thing.objectReferenceParameter = prop;
            AnimationEvent record = At(0.4f, "Record");
            record.intParameter = 3;
            EventReceiver receiver = Playing(Clip(WrapMode.Once, At(0.1f, "Bare"), text, number, whole, mode, small, thing, record,
                                                  At(0.45f, "Flag"), At(0.5f, "Two"), At(0.55f, "Missing")));
            receiver.gameObject.AddComponentOfType(typeof(SecondReceiver));
            List<string> logged = LogCapture.During(() => BehaviourProbe.RunFrames(35));
            Assert.AreEqual("bare|second bare|text hello|float 25|int 7|enum 4|byte enum 200|object Prop|event Record 3 Move",
                            string.Join("|", EventReceiver.calls.ToArray()), "calls in time and component order");
            Assert.AreEqual("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data",
                            receiver.writeRefused, "the lent event is read-only");
            var message = "Failed to call AnimationEvent {0} of class EventReceiver.\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.";
            int refusals = 0;
            foreach (string line in logged)
            {
                if (line.EndsWith(string.Format(message, "Flag")) || line.EndsWith(string.Format(message, "Two")))
                    refusals++;
                else
                    Assert.IsFalse(line.StartsWith("Error") || line.StartsWith("Exception"), "nothing else fails: " + line);
            }
            Assert.AreEqual(2, refusals, "a bool and two parameters are refused, each once: " + string.Join(" / ", logged.ToArray()));
            NullReferenceException gone = Assert.Throws<NullReferenceException>(() => { int i = receiver.kept.intParameter; }, "kept after the call");
            Assert.AreEqual("Animation Event is out of scope", gone.Message, "out of scope");
            VortaEngine.Object.DestroyImmediateNoFlag(prop);
            BehaviourProbe.DestroyGameObject(receiver);
        }

        // Each case: the clip's wrap mode, its events, the time run and the calls expected.
        public static void EventsAtBothEndsFireOncePerPassAndTurn()
        {
            var cases = new[] {
                new { what = "loop", mode = WrapMode.Loop, frames = 175, expected = "S E S E S E S" },
                new { what = "ping-pong", mode = WrapMode.PingPong, frames = 175, expected = "S E S E" },
                new { what = "once", mode = WrapMode.Once, frames = 175, expected = "S E" },
            };
            foreach (var c in cases)
            {
                EventReceiver receiver = Playing(Clip(c.mode, At(0, "AtStart"), At(1, "AtEnd")));
                BehaviourProbe.RunFrames(c.frames);
                Assert.AreEqual(c.expected, string.Join(" ", EventReceiver.calls.ToArray()), c.what);
                BehaviourProbe.DestroyGameObject(receiver);
            }
        }

        public static void AnEventThatSetsSpeedZeroParksTheStateOnItUntilPlayResumes()
        {
            EventReceiver receiver = Playing(Clip(WrapMode.Loop, At(0.5f, "Park"), At(0.8f, "AtEnd")));
            AnimationState state = AnimationOf(receiver)["Move"];
            BehaviourProbe.RunFrames(50);
            Assert.AreEqual("park", string.Join(" ", EventReceiver.calls.ToArray()), "parked");
            float parked = state.time;
            Assert.IsTrue(Math.Abs(parked - 0.5f) < 1e-5f, "the state stays on the event: " + parked);
            BehaviourProbe.RunFrames(20);
            Assert.AreEqual(parked, state.time, "still parked");
            Assert.AreEqual(1, EventReceiver.calls.Count, "the parking event does not fire again");
            state.speed = 1;
            BehaviourProbe.RunFrames(20);
            Assert.AreEqual("park E", string.Join(" ", EventReceiver.calls.ToArray()), "resumed past the next event only");
            BehaviourProbe.DestroyGameObject(receiver);
        }

        public static void HandlersThatChangeClipsComponentsOrDestroyTheirObjectRunWithoutFault()
        {
            EventReceiver.toAdd = Clip(WrapMode.Loop);
            EventReceiver receiver = Playing(Clip(WrapMode.Loop, At(0.1f, "AddAClip"), At(0.2f, "AddAComponent"), At(0.3f, "Bare"),
                                                  At(0.4f, "RemoveTheClip"), At(0.5f, "Bare")));
            Animation animation = AnimationOf(receiver);
            List<string> logged = LogCapture.During(() => BehaviourProbe.RunFrames(35));
            Assert.AreEqual("add clip|add component|bare|second bare|remove clip", string.Join("|", EventReceiver.calls.ToArray()),
                            "the removed clip's later event never fires");
            Assert.AreEqual(1, animation.GetClipCount(), "only the added clip is left");
            Assert.IsNotNull(animation["Added"], "the added state");
            Assert.IsNull(animation["Move"], "the removed state");
            Assert.IsNotNull(receiver.GetComponent(typeof(SecondReceiver)), "the added component");
            logged.AddRange(LogCapture.During(() => BehaviourProbe.RunFrames(5)));
            BehaviourProbe.DestroyGameObject(receiver);

            EventReceiver doomed = Playing(Clip(WrapMode.Loop, At(0.1f, "DestroyOwner"), At(0.16f, "Bare")));
            logged.AddRange(LogCapture.During(() => BehaviourProbe.RunFrames(15)));
            Assert.AreEqual("destroy", string.Join("|", EventReceiver.calls.ToArray()), "nothing fires once the object is gone");
            Assert.IsTrue(doomed == null, "the object went");
            foreach (string line in logged)
                Assert.IsFalse(line.StartsWith("Error") || line.StartsWith("Exception"), "nothing failed: " + line);
        }

        // A handler that deactivates its object ends its events, even those left in that frame (an
        // inactive object calls nothing); one that disables its Animation takes it out of later
        // updates. The other objects' animations go on being updated either way.
        public static void AnObjectMadeInactiveOrAnAnimationDisabledByItsHandlerGetsNoFurtherEvents()
        {
            foreach (string handler in new[] { "Deactivate", "DisableAnimation" })
            {
                float next = handler == "Deactivate" ? 0.112f : 0.3f;
                EventReceiver stopped = Playing(Clip(WrapMode.Loop, At(0.11f, handler), At(next, "Named"), At(0.5f, "Named")));
                stopped.name = "A";
                EventReceiver other = BehaviourProbe.Add<EventReceiver>();
                other.name = "B";
                var animation = (Animation)other.gameObject.AddComponentOfType(typeof(Animation));
                animation.AddClip(Clip(WrapMode.Loop, At(0.112f, "Named"), At(0.5f, "Named")), "Move");
                animation.Play("Move");
                List<string> logged = LogCapture.During(() => BehaviourProbe.RunFrames(46));
                string expected = handler == "Deactivate" ? "A deactivate|B named|B named" : "A disable|B named|B named";
                Assert.AreEqual(expected, string.Join("|", EventReceiver.calls.ToArray()), handler);
                float x = stopped.transform.localPosition.x;
                Assert.IsTrue(x > 0.0f && x < 0.1f, handler + ": the stopped object stays where its last sample left it: " + x);
                Assert.IsTrue(other.transform.localPosition.x > 0.7f, handler + ": the other object is still animated");
                foreach (string line in logged)
                    Assert.IsFalse(line.StartsWith("Error") || line.StartsWith("Exception"), handler + ": nothing failed: " + line);
                BehaviourProbe.DestroyGameObject(stopped);
                BehaviourProbe.DestroyGameObject(other);
            }
        }
    }
}
