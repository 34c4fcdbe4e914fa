using System;
using VortaEngine;

namespace VortaEngineTests
{
    public class MessageTarget : MonoBehaviour
    {
        public string received = "";
        public object typed;

        void OnNative(string text)
        {
            received += text + ";";
            // A script that queues while its message is delivered: the new one comes in this pass.
            if (text == "again")
                MessageProbe.Queue(gameObject.name, "OnNative", "inner");
            // A script that waits for another thread that queues: the queue is not locked
            // while scripts run, so the thread is not held up, and its message comes in this pass.
            if (text == "wait for a thread")
                MessageProbe.QueueFromThreads(gameObject.name, "OnNative", new[] { "from the thread" });
        }

        void OnTyped(object value) { typed = value; }
    }

    public static class TestSendMessageQueue
    {
        static MessageTarget Target(string name)
        {
            MessageTarget target = BehaviourProbe.Add<MessageTarget>();
            target.gameObject.name = name;
            return target;
        }

        public static void MessagesFromThreadsArriveInQueueOrderInOnePass()
        {
            MessageTarget target = Target("QueueOrderTarget");
            MessageProbe.QueueFromThreads("QueueOrderTarget", "OnNative", new[] { "a", "b", "c" });
            MessageProbe.Deliver();
            Assert.AreEqual("a;b;c;", target.received, "received");
            Assert.AreEqual(0, MessageProbe.QueuedCount(), "queue emptied");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void AMessageQueuedDuringDeliveryArrivesInTheSamePass()
        {
            MessageTarget target = Target("ReentrantTarget");
            MessageProbe.Queue("ReentrantTarget", "OnNative", "again");
            MessageProbe.Queue("ReentrantTarget", "OnNative", "after");
            MessageProbe.Deliver();
            Assert.AreEqual("again;after;inner;", target.received, "received");
            Assert.AreEqual(0, MessageProbe.QueuedCount(), "queue emptied");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void AScriptWaitingForAQueueingThreadIsNotBlockedAndItsMessageArrivesInThePass()
        {
            MessageTarget target = Target("WaitingTarget");
            MessageProbe.Queue("WaitingTarget", "OnNative", "wait for a thread");
            MessageProbe.Deliver();
            Assert.AreEqual("wait for a thread;from the thread;", target.received, "received");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void AnAbsentArgumentArrivesAsTheEmptyText()
        {
            MessageTarget target = Target("AbsentArgumentTarget");
            MessageProbe.Queue("AbsentArgumentTarget", "OnNative", null);
            MessageProbe.Deliver();
            Assert.AreEqual(";", target.received, "received");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void TwoBehavioursWithTheMethodBothReceiveIt()
        {
            MessageTarget first = Target("TwoReceivers");
            MessageTarget second = (MessageTarget)first.gameObject.AddComponentOfType(typeof(MessageTarget));
            MessageProbe.Queue("TwoReceivers", "OnNative", "x");
            MessageProbe.Deliver();
            Assert.AreEqual("x;", first.received, "first");
            Assert.AreEqual("x;", second.received, "second");
            BehaviourProbe.DestroyGameObject(first);
        }

        public static void PathsFindChildrenOnlyUnderTheirRoot()
        {
            MessageTarget root = Target("PathRoot");
            MessageTarget child = Target("PathChild");
            child.transform.parent = root.transform;
            MessageProbe.Queue("/PathRoot/PathChild", "OnNative", "path");
            MessageProbe.Queue("PathChild", "OnNative", "name");
            NativeProbe.StartConsoleCapture();
            MessageProbe.Queue("/PathChild", "OnNative", "not a root");
            MessageProbe.Deliver();
            string console = NativeProbe.StopConsoleCapture();
            Assert.AreEqual("path;name;", child.received, "child");
            Assert.Contains("SendMessage: object /PathChild not found!", console, "console");
            BehaviourProbe.DestroyGameObject(root);
        }

        public static void UndeliverableMessagesAreReportedAndDropped()
        {
            MessageTarget inactive = Target("InactiveTarget");
            BehaviourProbe.SetGameObjectActive(inactive, false);
            MessageTarget deaf = Target("DeafTarget");
            NativeProbe.StartConsoleCapture();
            MessageProbe.Queue("InactiveTarget", "OnNative", "x");
            MessageProbe.Queue("DeafTarget", "NoSuchMethod", "x");
            MessageProbe.Queue("", "OnNative", "x");
            MessageProbe.Deliver();
            string console = NativeProbe.StopConsoleCapture();
            Assert.Contains("SendMessage: object InactiveTarget not found!\n", console, "inactive");
            Assert.Contains("SendMessage: object DeafTarget does not have receiver for function NoSuchMethod!\n", console, "no receiver");
            Assert.Contains("SendMessage: object  not found!\n", console, "empty name");
            Assert.AreEqual("", inactive.received, "inactive received nothing");
            Assert.AreEqual(0, MessageProbe.QueuedCount(), "queue emptied");
            BehaviourProbe.DestroyGameObject(inactive);
            BehaviourProbe.DestroyGameObject(deaf);
        }

        public static void ArgumentsOfEachKindConvert()
        {
            MessageTarget target = Target("TypedTarget");
            MessageProbe.QueueTyped("TypedTarget", "OnTyped", 2);
            MessageProbe.Deliver();
            Assert.AreEqual(42, target.typed, "integer");
            MessageProbe.QueueTyped("TypedTarget", "OnTyped", 3);
            MessageProbe.Deliver();
            Assert.AreEqual(0.5f, target.typed, "float");
            MessageProbe.QueueTyped("TypedTarget", "OnTyped", 4);
            MessageProbe.Deliver();
            Assert.AreEqual("", target.typed, "text that is not UTF-8");

            MessageProbe.QueueTyped("TypedTarget", "OnTyped", 5);
            MessageProbe.Deliver();
            object[] array = (object[])target.typed;
            Assert.AreEqual(7, array[0], "element");
            object level = array[1];
            int depth = 1;
            while (level is object[])
            {
                level = ((object[])level)[0];
                depth++;
            }
            Assert.IsNull(level, "beyond ten levels");
            Assert.AreEqual(10, depth, "levels converted");
            BehaviourProbe.DestroyGameObject(target);
        }
    }
}
