using System.Collections;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The base class of every script component. The engine creates the instances; the members
    // here work on the native script component behind the object.
    public class MonoBehaviour : Behaviour
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern MonoBehaviour();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Invoke(string methodName, float time);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvokeRepeating(string methodName, float time, float repeatRate);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CancelInvoke(string methodName);

        public void CancelAllInvokes()
        {
            Internal_CancelInvokeAll();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_CancelInvokeAll();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsInvoking(string methodName);

        public bool IsInvokingAny()
        {
            return Internal_IsInvokingAll();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern bool Internal_IsInvokingAll();

        public Coroutine StartCoroutineFromEnumerator(IEnumerator routine)
        {
            return StartCoroutine_Auto(routine);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine_Auto(IEnumerator routine);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Coroutine StartCoroutine(string methodName, object value);

        public Coroutine StartCoroutineByName(string methodName)
        {
            return StartCoroutine(methodName, null);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopCoroutine(string methodName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopAllCoroutines();

        public static void PrintMessage(object message)
        {
            Debug.LogMessage(message);
        }

        public extern bool useGUILayout
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
