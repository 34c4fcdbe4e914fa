using System.Collections.Generic;
using VortaEngine;
using Design = GameDesignData.Effects;

namespace Ovx
{
    // Plays pooled effects by name. Its direct children are the templates: effects and effect
    // groups registered under their game objects' names. Playing a name takes an idle instance
    // or, when all are busy, a new copy of the template, so one name can play several times at
    // once; an instance is busy exactly while its game object is active.
    public class EffectRegistry : MonoBehaviour
    {
        /// The registry that woke last; null once it is destroyed.
        public static EffectRegistry Instance;
        /// Instances per effect name: the template first, then its copies in creation order.
        /// The copies are children of the registry, made and never destroyed by it; the lists only grow.
        [System.NonSerialized] public Dictionary<string, List<EffectComponent>> Effects = new Dictionary<string, List<EffectComponent>>();
        /// Groups per name, the registry's children.
        [System.NonSerialized] public Dictionary<string, List<EffectGroup>> Groups = new Dictionary<string, List<EffectGroup>>();

        // Registration runs on wake-up so that every other behaviour's Start can already play.
        void Awake()
        {
            Instance = this;
            for (int i = 0; i < transform.childCount; ++i)
                Register(transform.GetChild(i));
        }

        void Register(Transform child)
        {
            string name = child.gameObject.name;
            EffectComponent effect = child.GetComponent(typeof(EffectComponent)) as EffectComponent;
            if (effect != null)
            {
                effect.Initialize();
                ListOf(Effects, name).Add(effect);
            }
            EffectGroup group = child.GetComponent(typeof(EffectGroup)) as EffectGroup;
            if (group != null)
            {
                group.Init();
                ListOf(Groups, name).Add(group);
            }
        }

        static List<T> ListOf<T>(Dictionary<string, List<T>> table, string name)
        {
            List<T> list;
            if (!table.TryGetValue(name, out list))
            {
                list = new List<T>();
                table.Add(name, list);
            }
            return list;
        }

        void OnDestroy()
        {
            if (Instance == this)
                Instance = null;
        }

        public static EffectRegistry GetInstance()
        {
            if (Instance == null)
            {
                Debug.LogErrorMessage(Design.registryMissingMessage);
                return null;
            }
            return Instance;
        }

        public EffectComponent GetFreeEffect(string name)
        {
            List<EffectComponent> instances;
            if (!Effects.TryGetValue(name, out instances))
            {
                Debug.LogErrorWithContext(string.Format(Design.effectNotRegisteredMessage, name), this);
                return null;
            }
            foreach (EffectComponent instance in instances)
                if (instance != null && !EffectComponent.IsActive(instance.gameObject))
                    return instance;
            return CreateInstance(name);
        }

        // A copy of the template at the origin, inactive, under the registry and under the
        // template's name, so that it is found by the same key.
        EffectComponent CreateInstance(string name)
        {
            Transform template = transform.Find(name);
            if (template == null)
            {
                Debug.LogMessageWithContext(string.Format(Design.templateMissingMessage, name), this);
                return null;
            }
            GameObject clone = (GameObject)Object.InstantiateAt(template.gameObject, Vector3.zero, Quaternion.identity);
            clone.transform.parent = transform;
            EffectComponent.SetActive(clone, false);
            clone.name = template.gameObject.name;
            EffectComponent effect = clone.GetComponent(typeof(EffectComponent)) as EffectComponent;
            // A copy without an effect still takes its place in the list, as a missing entry.
            Effects[name].Add(effect);
            if (effect != null)
                effect.Initialize();
            return effect;
        }

        public EffectGroup GetFreeGroup(string name)
        {
            List<EffectGroup> groups;
            if (!Groups.TryGetValue(name, out groups))
                return null;
            foreach (EffectGroup group in groups)
                if (group != null && !EffectComponent.IsActive(group.gameObject))
                    return group;
            return null;
        }

        public EffectComponent Play(string name)
        {
            EffectComponent effect = GetFreeEffect(name);
            if (effect != null)
                effect.Activate();
            return effect;
        }

        public EffectComponent PlayAt(string name, Vector3 offset)
        {
            EffectComponent effect = PlayOrWarn(name);
            if (effect == null)
                return null;
            effect.SetFollowTransform(transform);
            effect.SetEmitOffset(offset);
            return effect;
        }

        public EffectComponent PlayFollowing(string name, Transform follow)
        {
            EffectComponent effect = PlayOrWarn(name);
            if (effect != null)
                effect.SetFollowTransform(follow);
            return effect;
        }

        EffectComponent PlayOrWarn(string name)
        {
            EffectComponent effect = GetFreeEffect(name);
            if (effect == null)
            {
                Debug.LogWarningWithContext(string.Format(Design.effectNotPlayedMessage, name), this);
                return null;
            }
            effect.Activate();
            return effect;
        }

        public EffectNode EmitAt(string name, Vector3 position)
        {
            bool registered;
            EffectComponent effect = FirstInstance(name, out registered);
            if (!registered)
                return null;
            EffectNode node = null;
            if (effect != null)
            {
                if (!EffectComponent.IsActive(effect.gameObject))
                    effect.Activate();
                node = effect.EmitAt(position);
            }
            if (node == null)
                Debug.LogErrorWithContext(string.Format(Design.registryEmitFailedMessage, name), this);
            return node;
        }

        public void Stop(string name)
        {
            EffectComponent effect = ActiveFirstInstance(name);
            if (effect == null)
                return;
            effect.Deactivate();
            effect.Restart();
            EffectComponent.SetActive(effect.gameObject, false);
        }

        public bool IsPlaying(string name)
        {
            return ActiveFirstInstance(name) != null;
        }

        public void StopEmit(string name)
        {
            EffectComponent effect = ActiveFirstInstance(name);
            if (effect != null)
                effect.StopEmit();
        }

        public int CountIdle(string name)
        {
            List<EffectComponent> instances;
            if (!Effects.TryGetValue(name, out instances))
                return 0;
            int idle = 0;
            foreach (EffectComponent instance in instances)
                if (instance != null && !EffectComponent.IsActive(instance.gameObject))
                    ++idle;
            return idle;
        }

        EffectComponent ActiveFirstInstance(string name)
        {
            bool registered;
            EffectComponent effect = FirstInstance(name, out registered);
            return effect != null && EffectComponent.IsActive(effect.gameObject) ? effect : null;
        }

        // The first instance of the name, for the operations that act on one instance only; an
        // unregistered name is an error, several instances a warning. Null also when the first
        // instance was destroyed.
        EffectComponent FirstInstance(string name, out bool registered)
        {
            List<EffectComponent> instances;
            registered = Effects.TryGetValue(name, out instances);
            if (!registered)
            {
                Debug.LogErrorWithContext(string.Format(Design.registryNameMissingMessage, gameObject.name, name), this);
                return null;
            }
            if (instances.Count > 1)
                Debug.LogWarningWithContext(string.Format(Design.registrySeveralInstancesMessage, gameObject.name, instances.Count, name), this);
            return instances.Count > 0 ? instances[0] : null;
        }
    }
}
