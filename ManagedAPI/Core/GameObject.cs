using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    public enum PrimitiveType
    {
        Sphere = 0,
        Capsule = 1,
        Cylinder = 2,
        Cube = 3,
        Plane = 4,
        Quad = 5,
    }

    // The scene-graph node. Name, layer, tag, activity and components live in the native node.
    public class GameObject : Object
    {
        public GameObject(string name)
        {
            Internal_CreateGameObject(this, name);
        }

        public GameObject()
        {
            Internal_CreateGameObject(this, null);
        }

        public GameObject(string name, params Type[] components)
        {
            Internal_CreateGameObject(this, name);
            for (int i = 0; i < components.Length; i++)
                AddComponentOfType(components[i]);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_CreateGameObject(GameObject self, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject CreatePrimitive(PrimitiveType type);

        public GameObject gameObject { get { return this; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        public T GetComponentGeneric<T>() where T : Component
        {
            return GetComponent(typeof(T)) as T;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Component GetComponentByName(string type);

        public Component GetComponentByTypeName(string type)
        {
            return GetComponentByName(type);
        }

        // Depth first: this game object's own component, then each child's subtree in order.
        public Component GetComponentInChildren(Type type)
        {
            if (activeInHierarchy)
            {
                Component own = GetComponent(type);
                if (own != null)
                    return own;
            }
            Transform t = transform;
            if (t != null)
            {
                foreach (Transform child in t)
                {
                    Component found = child.gameObject.GetComponentInChildren(type);
                    if (found != null)
                        return found;
                }
            }
            return null;
        }

        public T GetComponentInChildrenGeneric<T>() where T : Component
        {
            return GetComponentInChildren(typeof(T)) as T;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Array GetComponentsInternal(Type type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                                   bool includeInactive);

        public Component[] GetComponentsOfType(Type type)
        {
            return (Component[])GetComponentsInternal(type, false, false, true);
        }

        public T[] GetComponentsGeneric<T>() where T : Component
        {
            return (T[])GetComponentsInternal(typeof(T), true, false, true);
        }

        public Component[] GetActiveComponentsInChildren(Type type)
        {
            return GetComponentsInChildrenOfType(type, false);
        }

        public Component[] GetComponentsInChildrenOfType(Type type, bool includeInactive)
        {
            return (Component[])GetComponentsInternal(type, false, true, includeInactive);
        }

        public T[] GetComponentsInChildrenGeneric<T>(bool includeInactive) where T : Component
        {
            return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive);
        }

        public T[] GetActiveComponentsInChildrenGeneric<T>() where T : Component
        {
            return GetComponentsInChildrenGeneric<T>(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component AddComponent(string className);

        public Component AddComponentOfType(Type componentType)
        {
            return Internal_AddComponentWithType(componentType);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern Component Internal_AddComponentWithType(Type componentType);

        public T AddComponentGeneric<T>() where T : Component
        {
            return AddComponentOfType(typeof(T)) as T;
        }

        public extern Transform transform { [MethodImpl(MethodImplOptions.InternalCall)] get; }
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

        public extern int layer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool active
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetActive(bool value);

        public extern bool activeSelf { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool activeInHierarchy { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetActiveRecursively(bool state);

        public extern bool isStatic
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        internal extern bool isStaticBatchable { [MethodImpl(MethodImplOptions.InternalCall)] get; }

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
        public static extern GameObject Find(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject FindGameObjectWithTag(string tag);

        public static GameObject FindWithTag(string tag)
        {
            return FindGameObjectWithTag(tag);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject[] FindGameObjectsWithTag(string tag);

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

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void PlayAnimation(Object animation);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopAnimation();

        // The clip at the time (wrapped by the clip's wrap mode) written onto this object's hierarchy.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SampleAnimation(AnimationClip clip, float time);
    }
}
