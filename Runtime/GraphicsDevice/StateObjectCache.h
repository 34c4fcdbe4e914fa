#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>

// Shared state objects by description: equal descriptions (byte for byte over their whole
// storage) give the one object; objects are never removed and never move, so callers keep
// plain pointers for the cache's life. The key is a copy of the description's bytes, as a
// copied record need not keep its padding.
template <typename Desc, typename Object>
class StateObjectCache
{
public:
    // The object for the description; `fill` is called once on a new object, after its
    // `sourceState` is set.
    template <typename Fill>
    Object* GetOrCreate(const Desc& desc, Fill&& fill)
    {
        Key key;
        memcpy(key.data(), &desc, sizeof(Desc));
        auto found = m_Objects.find(key);
        if (found != m_Objects.end())
            return &found->second;
        Object& object = m_Objects[key];
        memcpy(&object.sourceState, &desc, sizeof(Desc));
        fill(object);
        return &object;
    }
    Object* GetOrCreate(const Desc& desc)
    {
        return GetOrCreate(desc, [](Object&) {});
    }
    size_t GetCount() const { return m_Objects.size(); }

private:
    using Key = std::array<uint8_t, sizeof(Desc)>;
    std::map<Key, Object> m_Objects;
};
