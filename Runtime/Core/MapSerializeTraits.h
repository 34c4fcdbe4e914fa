#pragma once

#include "Runtime/Core/SerializeTraits.h"

#include <map>
#include <utility>
#include <vector>

// Ordered maps: "map" over an "Array" of "pair" elements ("first", "second"); a 32-bit count,
// then the pairs in key order. The visitors see a vector of the pairs, so reading, remapping
// the values and type trees need nothing beyond arrays; reading and remapping rebuild the map
// from it, keeping the stored order among equal keys.
template <class Map>
struct MapSerializeTraits
{
    using Key = typename Map::key_type;
    using Value = typename Map::mapped_type;
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainPPtr =
        SerializeTraits<Key>::kMightContainPPtr || SerializeTraits<Value>::kMightContainPPtr;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    static void Transfer(Map& data, TransferFunction& transfer)
    {
        std::vector<std::pair<Key, Value>> entries;
        if (!transfer.IsReading())
            entries.assign(data.begin(), data.end());
        transfer.TransferSTLStyleArray(entries);
        if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
        {
            data.clear();
            for (auto& entry : entries)
                data.insert(data.end(), std::move(entry));
        }
    }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : MapSerializeTraits<std::map<Key, Value, Compare, Allocator>>
{
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : MapSerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
{
};
