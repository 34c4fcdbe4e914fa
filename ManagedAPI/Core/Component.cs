using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Passed with every message and ignored by the engine: a message nobody receives is dropped.
    public enum SendMessageOptions
    {
        ReceiverRequired = 0,
        ReceiverOptional = 1,
    }

    // Everything attached to a game object. The game object is held natively.
    public partial class Component : Object
    {
        public Component()
        {
        }

        public Transform transform { get { return InternalGetTransform(); } }
        public GameObject gameObject { get { return InternalGetGameObject(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern Transform InternalGetTransform();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern GameObject InternalGetGameObject();

        public extern Rigidbody rigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Rigidbody2D rigidbody2D { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component camera { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component light { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Animation animation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ConstantForce constantForce { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component renderer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AudioSource audio { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern GUIText guiText { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component networkView { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern GUIElement guiElement { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern GUITexture guiTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Collider collider { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Collider2D collider2D { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Component hingeJoint { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ParticleEmitter particleEmitter { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern ParticleSystem particleSystem { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        public T GetComponentGeneric<T>() where T : Component
        {
            return GetComponent(typeof(T)) as T;
        }

        public Component GetComponentByTypeName(string type)
        {
            return gameObject.GetComponentByTypeName(type);
        }

        public Component GetComponentInChildren(Type type)
        {
            return gameObject.GetComponentInChildren(type);
        }

        public T GetComponentInChildrenGeneric<T>() where T : Component
        {
            return (T)GetComponentInChildren(typeof(T));
        }

        public Component[] GetActiveComponentsInChildren(Type type)
        {
            return GetComponentsInChildren(type, false);
        }

        public Component[] GetComponentsInChildren(Type type, bool includeInactive)
        {
            return gameObject.GetComponentsInChildrenOfType(type, includeInactive);
        }

        public T[] GetComponentsInChildrenGeneric<T>(bool includeInactive) where T : Component
        {
            return gameObject.GetComponentsInChildrenGeneric<T>(includeInactive);
        }

        public T[] GetActiveComponentsInChildrenGeneric<T>() where T : Component
        {
            return GetComponentsInChildrenGeneric<T>(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component[] GetComponents(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Component[] GetComponentsWithCorrectReturnType(Type type);

        public T[] GetComponentsGeneric<T>() where T : Component
        {
            return (T[])GetComponentsWithCorrectReturnType(typeof(T));
        }

        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern string tag
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool CompareTag(string tag);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessageUpwards(string methodName, object value, SendMessageOptions options);

        public void SendMessageUpwardsWithValue(string methodName, object value)
        {
            SendMessageUpwards(methodName, value, SendMessageOptions.ReceiverRequired);
        }

        public void SendMessageUpwardsNamed(string methodName)
        {
            SendMessageUpwards(methodName, null, SendMessageOptions.ReceiverRequired);
        }

        public void SendMessageUpwardsWithOptions(string methodName, SendMessageOptions options)
        {
            SendMessageUpwards(methodName, null, options);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessage(string methodName, object value, SendMessageOptions options);

        public void SendMessageWithValue(string methodName, object value)
        {
            SendMessage(methodName, value, SendMessageOptions.ReceiverRequired);
        }

        public void SendMessageNamed(string methodName)
        {
            SendMessage(methodName, null, SendMessageOptions.ReceiverRequired);
        }

        public void SendMessageWithOptions(string methodName, SendMessageOptions options)
        {
            SendMessage(methodName, null, options);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void BroadcastMessage(string methodName, object parameter, SendMessageOptions options);

        public void BroadcastMessageWithValue(string methodName, object parameter)
        {
            BroadcastMessage(methodName, parameter, SendMessageOptions.ReceiverRequired);
        }

        public void BroadcastMessageNamed(string methodName)
        {
            BroadcastMessage(methodName, null, SendMessageOptions.ReceiverRequired);
        }

        public void BroadcastMessageWithOptions(string methodName, SendMessageOptions options)
        {
            BroadcastMessage(methodName, null, options);
        }
    }
}
