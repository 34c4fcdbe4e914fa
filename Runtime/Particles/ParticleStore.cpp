/*
 * Keeps one particle system's particles as parallel arrays and its collision events as two lists
 * that trade roles. Everything that changes the number of particles goes through one resize
 * helper, so the active arrays stay equally long and new entries hold defaults. Optional arrays
 * (axis, rotational speed, auxiliary) are touched only while their flag or count says they are
 * active, and otherwise may hold an outdated length. Events are added to one list, sorted there,
 * then swapped, after which messages and script copies read the completed list.
 */
#include "Runtime/Particles/ParticleStore.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/MessageDescriptor.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Reserving first keeps the capacity at exactly n when it has to grow. Only entries past the old
// size get the fill: going from 3 to 5 writes indices 3 and 4 and leaves 0 to 2 alone. Shrinking
// writes nothing and keeps the memory.
template <class T>
void ResizeExact(dynamic_array<T>& array, size_t n, const T& fill)
{
    if (array.capacity() < n)
        array.reserve(n);
    const size_t old = array.size();
    array.resize_uninitialized(n);
    for (size_t i = old; i < n; ++i)
        array[i] = fill;
}

template <class T>
void SwapEntries(dynamic_array<T>& array, size_t i, size_t j)
{
    std::swap(array[i], array[j]);
}
} // namespace

// With m_Filling at 0, the flip makes list 0 the completed one and list 1 the one to fill. List 1
// still holds the events completed before, so it trades contents with an empty local, which
// releases them on return.
void ParticleCollisionEvents::Swap()
{
    m_Filling = 1 - m_Filling;
    dynamic_array<ParticleCollisionEvent> empty(kMemDynamicArray);
    m_Lists[m_Filling].swap(empty);
}

// Empties both lists, the completed one included, and gives their memory back through the
// temporaries instead of keeping the capacity. m_Filling can stay as it is, since two empty lists
// are interchangeable.
void ParticleCollisionEvents::Clear()
{
    for (auto& list : m_Lists)
    {
        dynamic_array<ParticleCollisionEvent> empty(kMemDynamicArray);
        list.swap(empty);
    }
}

// Has to run before Swap, as it works on the list being filled. SendMessages relies on the
// resulting order to find each collider once.
void ParticleCollisionEvents::Sort()
{
    dynamic_array<ParticleCollisionEvent>& list = m_Lists[m_Filling];
    std::sort(list.begin(), list.end(), [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) {
        return a.componentInstanceID < b.componentInstanceID;
    });
}

namespace
{
// Gives null for an ID that is not loaded, for an object that is not a component, and for a
// component without a game object; dynamic_cast passes a null pointer through as null.
Vorta::GameObject* GameObjectOf(int instanceID)
{
    auto* component = dynamic_cast<Vorta::Component*>(Object::FindLoaded(instanceID));
    return component != nullptr ? component->GetGameObject() : nullptr;
}
} // namespace

void ParticleCollisionEvents::SendMessages(int systemInstanceID) const
{
    // The distinct colliders first: a receiver may free this very list.
    std::vector<int> colliders;
    // Comparing with the previous ID alone is enough because equal IDs are adjacent after Sort: 7,
    // 7, 9 gives 7 and 9, while an unsorted 7, 9, 7 would notify 7 twice.
    int last = -1;
    for (const ParticleCollisionEvent& event : GetCompleted())
        if (event.componentInstanceID != last)
        {
            last = event.componentInstanceID;
            colliders.push_back(last);
        }
    // From here on only the local vector and the ID parameter are used, no member, so the loop
    // survives a receiver that destroys the store.
    for (int collider : colliders)
    {
        Vorta::GameObject* own = GameObjectOf(systemInstanceID);
        Vorta::GameObject* other = GameObjectOf(collider);
        // Without the system's own object no further message has a sender or an argument, so the
        // whole loop ends; a vanished collider below only skips its own turn.
        if (own == nullptr)
            return;
        if (other == nullptr)
            continue;
        MessageData toOwn = MessageData::Object(Vorta::GameObject::kClassID, other);
        own->SendMessageToComponents(kOnParticleCollision, toOwn);
        // The first message may have destroyed either object, so the pointers from before it must
        // not be used again.
        own = GameObjectOf(systemInstanceID);
        other = GameObjectOf(collider);
        if (own == nullptr || other == nullptr)
            continue;
        MessageData toOther = MessageData::Object(Vorta::GameObject::kClassID, own);
        other->SendMessageToComponents(kOnParticleCollision, toOther);
    }
}

size_t ParticleCollisionEvents::CopyForGameObject(int gameObjectInstanceID, void* out, size_t capacity) const
{
    const dynamic_array<ParticleCollisionEvent>& completed = GetCompleted();
    // Resolves the collider at the time of the call, so an event whose collider has been destroyed
    // since belongs to no game object.
    auto belongs = [&](const ParticleCollisionEvent& event) {
        Vorta::GameObject* gameObject = GameObjectOf(event.componentInstanceID);
        return gameObject != nullptr && gameObject->GetInstanceID() == gameObjectInstanceID;
    };
    size_t i = 0;
    while (i < completed.size() && !belongs(completed[i]))
        ++i;
    size_t copied = 0;
    // The output advances by 40 bytes per event while the source elements are 44 bytes apart; the
    // trailing componentInstanceID is left out. The second event therefore lands at byte 40.
    for (; i < completed.size() && copied < capacity && belongs(completed[i]); ++i, ++copied)
        std::memcpy(static_cast<uint8_t*>(out) + copied * kScriptRecordSize, &completed[i], kScriptRecordSize);
    return copied;
}

// Inactive optional arrays are skipped and keep their old length, which is why the Enable methods
// and SetAuxiliaryCount rebuild them. A new axis of rotation defaults to the up vector, everything
// else to zero or the default colour.
void ParticleStore::Resize(size_t n)
{
    ResizeExact(position, n, Vector3f::zero);
    ResizeExact(velocity, n, Vector3f::zero);
    ResizeExact(animatedVelocity, n, Vector3f::zero);
    if (usesAxisOfRotation)
        ResizeExact(axisOfRotation, n, Vector3f(0, 1, 0));
    ResizeExact(rotation, n, 0.0f);
    if (usesRotationalSpeed)
        ResizeExact(rotationalSpeed, n, 0.0f);
    ResizeExact(size, n, 0.0f);
    ResizeExact(color, n, ColorRGBA32());
    ResizeExact(randomSeed, n, 0u);
    ResizeExact(lifetime, n, 0.0f);
    ResizeExact(startLifetime, n, 0.0f);
    for (int a = 0; a < auxiliaryCount; ++a)
        ResizeExact(auxiliary[a], n, 0.0f);
}

void ParticleStore::Swap(size_t i, size_t j)
{
    SwapEntries(position, i, j);
    SwapEntries(velocity, i, j);
    SwapEntries(animatedVelocity, i, j);
    if (usesAxisOfRotation)
        SwapEntries(axisOfRotation, i, j);
    SwapEntries(rotation, i, j);
    if (usesRotationalSpeed)
        SwapEntries(rotationalSpeed, i, j);
    SwapEntries(size, i, j);
    SwapEntries(color, i, j);
    SwapEntries(randomSeed, i, j);
    SwapEntries(lifetime, i, j);
    SwapEntries(startLifetime, i, j);
    for (int a = 0; a < auxiliaryCount; ++a)
        SwapEntries(auxiliary[a], i, j);
}

// Overwrites the destination and leaves the source in place; the count does not change, so
// dropping the duplicate takes a separate Resize. Both indices must be below Count().
void ParticleStore::CopyParticle(size_t d, size_t s)
{
    position[d] = position[s];
    velocity[d] = velocity[s];
    animatedVelocity[d] = animatedVelocity[s];
    if (usesAxisOfRotation)
        axisOfRotation[d] = axisOfRotation[s];
    rotation[d] = rotation[s];
    if (usesRotationalSpeed)
        rotationalSpeed[d] = rotationalSpeed[s];
    size[d] = size[s];
    color[d] = color[s];
    randomSeed[d] = randomSeed[s];
    lifetime[d] = lifetime[s];
    startLifetime[d] = startLifetime[s];
    for (int a = 0; a < auxiliaryCount; ++a)
        auxiliary[a][d] = auxiliary[a][s];
}

void ParticleStore::AddParticle(const ManagedParticle& p)
{
    // Taken before Resize, because Count() is the length of the position array and changes with
    // it.
    const size_t i = Count();
    Resize(i + 1);
    position[i] = p.position;
    velocity[i] = p.velocity;
    // The record's animated velocity and auxiliary values are not taken over: a new particle
    // starts with both at zero.
    animatedVelocity[i] = Vector3f::zero;
    lifetime[i] = p.lifetime;
    startLifetime[i] = p.startLifetime;
    size[i] = p.size;
    rotation[i] = p.rotation;
    color[i] = p.color;
    randomSeed[i] = p.randomSeed;
    if (usesRotationalSpeed)
        rotationalSpeed[i] = p.rotationalSpeed;
    if (usesAxisOfRotation)
        axisOfRotation[i] = p.axisOfRotation;
    for (int a = 0; a < auxiliaryCount; ++a)
        auxiliary[a][i] = 0.0f;
}

void ParticleStore::ReadManaged(const ManagedParticle* records, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const ManagedParticle& p = records[i];
        position[i] = p.position;
        velocity[i] = p.velocity;
        animatedVelocity[i] = p.animatedVelocity;
        if (usesAxisOfRotation)
            axisOfRotation[i] = p.axisOfRotation;
        rotation[i] = p.rotation;
        if (usesRotationalSpeed)
            rotationalSpeed[i] = p.rotationalSpeed;
        size[i] = p.size;
        color[i] = p.color;
        randomSeed[i] = p.randomSeed;
        lifetime[i] = p.lifetime;
        startLifetime[i] = p.startLifetime;
        for (int a = 0; a < auxiliaryCount; ++a)
            auxiliary[a][i] = p.auxiliary[a];
    }
}

// Fields of inactive optional arrays are not written, so the record keeps whatever the caller had
// there.
void ParticleStore::WriteManaged(ManagedParticle* records, size_t n) const
{
    for (size_t i = 0; i < n; ++i)
    {
        ManagedParticle& p = records[i];
        p.position = position[i];
        p.velocity = velocity[i];
        p.animatedVelocity = animatedVelocity[i];
        if (usesAxisOfRotation)
            p.axisOfRotation = axisOfRotation[i];
        p.rotation = rotation[i];
        if (usesRotationalSpeed)
            p.rotationalSpeed = rotationalSpeed[i];
        p.size = size[i];
        p.color = color[i];
        p.randomSeed = randomSeed[i];
        p.lifetime = lifetime[i];
        p.startLifetime = startLifetime[i];
        for (int a = 0; a < auxiliaryCount; ++a)
            p.auxiliary[a] = auxiliary[a][i];
    }
}

// The destination's flags decide which optional arrays are written; where the source lacks one,
// the range gets the default instead. With axis or aux false, those destination entries keep their
// present values.
void ParticleStore::CopyRange(ParticleStore& d, const ParticleStore& s, size_t start, bool axis, bool aux)
{
    const size_t n = s.Count();
    auto copy = [&](auto& to, const auto& from) { std::copy(from.begin(), from.begin() + n, to.begin() + start); };
    copy(d.position, s.position);
    copy(d.velocity, s.velocity);
    copy(d.animatedVelocity, s.animatedVelocity);
    copy(d.rotation, s.rotation);
    if (d.usesRotationalSpeed)
    {
        if (s.usesRotationalSpeed)
            copy(d.rotationalSpeed, s.rotationalSpeed);
        else
            std::fill(d.rotationalSpeed.begin() + start, d.rotationalSpeed.begin() + start + n, 0.0f);
    }
    if (axis && d.usesAxisOfRotation)
    {
        if (s.usesAxisOfRotation)
            copy(d.axisOfRotation, s.axisOfRotation);
        else
            std::fill(d.axisOfRotation.begin() + start, d.axisOfRotation.begin() + start + n, Vector3f(0, 1, 0));
    }
    copy(d.size, s.size);
    copy(d.color, s.color);
    copy(d.randomSeed, s.randomSeed);
    copy(d.lifetime, s.lifetime);
    copy(d.startLifetime, s.startLifetime);
    if (aux)
        for (int a = 0; a < d.auxiliaryCount; ++a)
        {
            if (a < s.auxiliaryCount)
                copy(d.auxiliary[a], s.auxiliary[a]);
            else
                std::fill(d.auxiliary[a].begin() + start, d.auxiliary[a].begin() + start + n, 0.0f);
        }
}

// Must agree with the arrays AssignFromBlock takes. The minimum is 36 + 24 = 60 bytes per
// particle; rotational speed adds 4, the axis 12 and two auxiliary arrays 8, giving 84 with
// everything active.
size_t ParticleStore::GetBlockSize(size_t n) const
{
    // Rotation, size, colour, seed, lifetime and start lifetime: 4 bytes each, as is a rotational speed.
    const size_t perParticle = 3 * sizeof(Vector3f) + (usesRotationalSpeed ? 7 : 6) * sizeof(float) +
                               (usesAxisOfRotation ? sizeof(Vector3f) : 0) + auxiliaryCount * sizeof(float);
    return perParticle * n;
}

// The flags and the auxiliary count must already match the block, since they decide which arrays
// are read and so where each later one starts. For 10 particles, velocities start at byte 120 and
// rotations at byte 360.
void ParticleStore::AssignFromBlock(const void* block, size_t n)
{
    Resize(n);
    const uint8_t* from = static_cast<const uint8_t*>(block);
    auto take = [&](auto& array) {
        const size_t bytes = n * sizeof(array[0]);
        // An empty array may have no storage, and memcpy must not be given a null pointer even for
        // zero bytes.
        if (bytes != 0)
            std::memcpy(array.data(), from, bytes);
        from += bytes;
    };
    take(position);
    take(velocity);
    take(animatedVelocity);
    take(rotation);
    if (usesRotationalSpeed)
        take(rotationalSpeed);
    take(size);
    take(color);
    take(randomSeed);
    take(lifetime);
    take(startLifetime);
    if (usesAxisOfRotation)
        take(axisOfRotation);
    for (int a = 0; a < auxiliaryCount; ++a)
        take(auxiliary[a]);
}

void ParticleStore::EnableAxisOfRotation()
{
    usesAxisOfRotation = true;
    // Dropping to length 0 first makes ResizeExact fill every entry, so no value from earlier use
    // remains. Calling this while already active therefore resets all axes.
    axisOfRotation.resize_uninitialized(0);
    ResizeExact(axisOfRotation, Count(), Vector3f(0, 1, 0));
}

void ParticleStore::EnableRotationalSpeed()
{
    usesRotationalSpeed = true;
    rotationalSpeed.resize_uninitialized(0);
    ResizeExact(rotationalSpeed, Count(), 0.0f);
}

void ParticleStore::SetUsesCollisionEvents(bool uses)
{
    if (uses == usesCollisionEvents)
        return;
    usesCollisionEvents = uses;
    if (!uses)
        collisionEvents.Clear();
}

// Only arrays that become active are rebuilt with zeros; those already active keep their values.
// Lowering the count just stops their use, so going from 2 to 1 and back to 2 returns the second
// array zeroed. The clamp keeps the index within the two arrays: 5 becomes 2, and -1 becomes 0.
void ParticleStore::SetAuxiliaryCount(int n)
{
    n = std::clamp(n, 0, kMaxAuxiliary);
    for (int a = auxiliaryCount; a < n; ++a)
    {
        auxiliary[a].resize_uninitialized(0);
        ResizeExact(auxiliary[a], Count(), 0.0f);
    }
    auxiliaryCount = n;
}
