using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.Serialization;

namespace VortaEngine
{
    // Lets the class library's binary serializer write and read generic lists and dictionaries.
    internal class CollectionSurrogateSelector : ISurrogateSelector
    {
        public ISerializationSurrogate GetSurrogate(Type type, StreamingContext context, out ISurrogateSelector selector)
        {
            if (type.IsGenericType)
            {
                Type definition = type.GetGenericTypeDefinition();
                if (definition == typeof(List<>))
                {
                    selector = this;
                    return ListSurrogate.Default;
                }
                if (definition == typeof(Dictionary<,>))
                {
                    selector = this;
                    Type surrogateType = typeof(DictionarySurrogate<,>).MakeGenericType(type.GetGenericArguments());
                    return (ISerializationSurrogate)Activator.CreateInstance(surrogateType);
                }
            }
            selector = null;
            return null;
        }

        public void ChainSelector(ISurrogateSelector selector)
        {
            throw new NotImplementedException();
        }

        public ISurrogateSelector GetNextSelector()
        {
            throw new NotImplementedException();
        }
    }

    internal class ListSurrogate : ISerializationSurrogate
    {
        internal static readonly ISerializationSurrogate Default = new ListSurrogate();

        private const string kCountName = "_size";
        private const string kItemsName = "_items";
        private const string kVersionName = "_version";

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            IList list = (IList)obj;
            Type elementType = obj.GetType().GetGenericArguments()[0];
            Array items = Array.CreateInstance(elementType, list.Count);
            list.CopyTo(items, 0);
            info.AddValue(kCountName, list.Count);
            info.AddValue(kItemsName, items, items.GetType());
            info.AddValue(kVersionName, 0);
        }

        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
        {
            IList list = (IList)Activator.CreateInstance(obj.GetType());
            int count = info.GetInt32(kCountName);
            if (count == 0)
                return list;
            Array items = (Array)info.GetValue(kItemsName, typeof(Array));
            if (items.Length < count)
                throw new InvalidOperationException("The stored list holds fewer items than its count");
            for (int i = 0; i < count; i++)
                list.Add(items.GetValue(i));
            return list;
        }
    }

    internal class DictionarySurrogate<TKey, TValue> : ISerializationSurrogate
    {
        // The names the class library's dictionary writes itself with.
        private const string kComparerName = "Comparer";
        private const string kPairsName = "KeyValuePairs";

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            ((ISerializable)obj).GetObjectData(info, context);
        }

        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context, ISurrogateSelector selector)
        {
            IEqualityComparer<TKey> comparer = (IEqualityComparer<TKey>)info.GetValue(kComparerName, typeof(IEqualityComparer<TKey>));
            Dictionary<TKey, TValue> dictionary = new Dictionary<TKey, TValue>(comparer);
            if (info.MemberCount > 3)
            {
                KeyValuePair<TKey, TValue>[] pairs = (KeyValuePair<TKey, TValue>[])info.GetValue(kPairsName, typeof(KeyValuePair<TKey, TValue>[]));
                if (pairs != null)
                {
                    foreach (KeyValuePair<TKey, TValue> pair in pairs)
                        dictionary.Add(pair.Key, pair.Value);
                }
            }
            return dictionary;
        }
    }
}
