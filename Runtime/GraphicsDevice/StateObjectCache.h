#pragma once

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

#include <map>
#include <utility>

// Shared state objects by description: equal descriptions (field by field, StateKey) give the
// one object; objects are never removed and never move, so callers keep plain pointers for the
// cache's life.
template <typename Desc, typename Object>
class StateObjectCache
{
public:
    // The object for the description; `fill` is called once on a new object, after its
    // `sourceState` is set.
    template <typename Fill>
    Object* GetOrCreate(const Desc& desc, Fill&& fill)
    {
        const Key key = StateKey(desc);
        auto found = m_Objects.find(key);
        if (found != m_Objects.end())
            return &found->second;
        Object& object = m_Objects[key];
        object.sourceState = desc;
        fill(object);
        return &object;
    }
    Object* GetOrCreate(const Desc& desc)
    {
        return GetOrCreate(desc, [](Object&) {});
    }
    size_t GetCount() const { return m_Objects.size(); }

private:
    using Key = decltype(StateKey(std::declval<Desc>()));
    std::map<Key, Object> m_Objects;
};
