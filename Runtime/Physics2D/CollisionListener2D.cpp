/*
 * Folds Box2D's fixture contacts into one hash-table entry per collider pair and turns each
 * entry's state into script messages. During the world step BeginContact creates or revives an
 * entry, PreSolve captures its first contact and EndContact counts its touches down; after the
 * step ReportCollisions walks the table and ReportSlot sends what is due. Handlers run inside that
 * walk, so entries may then be marked dead or erased but must not move. The bits in m_Changed let
 * the walk skip steady pairs while no class handles Stay.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <utility>

namespace
{
// Must be a power of two: probing wraps with size - 1 as a mask, and Rehash only keeps or doubles
// the size.
constexpr size_t kMinimumBuckets = 32;

Collider2D* ColliderOf(b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// The casts to uint32_t keep a negative ID from sign-extending into the upper half. Callers mask
// the result to its low bits, so the last step folds high bits down into them. The order of a and
// b matters, hence OrderKeys first.
size_t HashOf(int a, int b)
{
    uint64_t h = static_cast<uint32_t>(a) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint32_t>(b) + 0x7F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h ^ (h >> 31));
}

// Puts the lower instance ID first, so (a, b) and (b, a) reach the same entry whichever way round
// Box2D lists the fixtures.
void OrderKeys(const Collider2D*& a, const Collider2D*& b)
{
    if (a->GetInstanceID() > b->GetInstanceID())
        std::swap(a, b);
}

// Linear velocity plus the spin's share at the point: moving at (3, 0) and turning at 2 rad/s, a
// point offset (1, 0) from the centre of mass moves at (3, 2).
b2Vec2 PointVelocity(b2Body* body, const b2Vec2& point)
{
    const b2Vec2 offset = point - body->GetWorldCenter();
    return body->GetLinearVelocity() + b2Cross(body->GetAngularVelocity(), offset);
}

void Send(Collider2D* target, const MessageDescriptor& message, MessageData data)
{
    Vorta::GameObject* gameObject = target != nullptr ? target->GetGameObject() : nullptr;
    if (gameObject != nullptr)
        gameObject->SendMessageToComponents(message, data);
}

// Rounds up to whole 64-bit words: 32 or 64 slots take one word, 65 would take two.
size_t ChangedWords(size_t slots)
{
    return (slots + 63) / 64;
}
} // namespace

CollisionListener2D::CollisionListener2D() : m_Slots(kMinimumBuckets), m_Changed(ChangedWords(kMinimumBuckets))
{
}

CollisionListener2D::Slot* CollisionListener2D::Find(const Collider2D* a, const Collider2D* b)
{
    OrderKeys(a, b);
    const int keyA = a->GetInstanceID();
    const int keyB = b->GetInstanceID();
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = HashOf(keyA, keyB) & mask, probes = 0; probes < m_Slots.size(); i = (i + 1) & mask, ++probes)
    {
        Slot& slot = m_Slots[i];
        if (slot.used == 0)
            return nullptr;
        // An erased slot is stepped over, not taken as the end: the pair sought may have been
        // placed beyond it while it was still in use.
        if (slot.used == 1 && slot.keyA == keyA && slot.keyB == keyB)
            return &slot;
    }
    return nullptr;
}

// Insert calls this when its new entry would take used and erased slots past half the table. At 32
// slots, 5 live and 11 erased entries keep the size (6 * 4 = 24), while 16 live ones double it to
// 64 (17 * 4 = 68).
void CollisionListener2D::Rehash()
{
    // Erased entries fill the table as pairs come and go. Doubling on every fill would make the
    // table, and the report walk over it, grow with every pair that ever touched; it doubles
    // only when the live pairs need it, and is otherwise rebuilt at its size without them.
    const size_t size = (m_Count + 1) * 4 > m_Slots.size() ? m_Slots.size() * 2 : m_Slots.size();
    std::vector<Slot> old(size);
    old.swap(m_Slots);
    std::vector<uint64_t> oldChanged(ChangedWords(m_Slots.size()));
    oldChanged.swap(m_Changed);
    m_Count = 0;
    m_Erased = 0;
    const size_t mask = m_Slots.size() - 1;
    for (size_t j = 0; j < old.size(); ++j)
    {
        const Slot& slot = old[j];
        if (slot.used != 1)
            continue;
        size_t i = HashOf(slot.keyA, slot.keyB) & mask;
        while (m_Slots[i].used != 0)
            i = (i + 1) & mask;
        m_Slots[i] = slot;
        // The bit follows the entry to its new index; without it a pair that has yet to report
        // would be missed by the walk over changed slots.
        if ((oldChanged[j >> 6] >> (j & 63) & 1) != 0)
            MarkChanged(m_Slots[i]);
        ++m_Count;
    }
}

// The pair must not be in the table already: the first free or erased slot is taken without
// looking further for a duplicate, so BeginContact calls Find first. Keeping at least half the
// slots free also guarantees that the probe loop ends.
CollisionListener2D::Slot& CollisionListener2D::Insert(Collider2D* a, Collider2D* b)
{
    // Contacts begin only inside the world step, never during the report walk, so rehashing
    // (which moves entries) is safe here.
    if ((m_Count + m_Erased + 1) * 2 > m_Slots.size())
        Rehash();
    const Collider2D* first = a;
    const Collider2D* second = b;
    OrderKeys(first, second);
    const int keyA = first->GetInstanceID();
    const int keyB = second->GetInstanceID();
    const size_t mask = m_Slots.size() - 1;
    size_t i = HashOf(keyA, keyB) & mask;
    while (m_Slots[i].used == 1)
        i = (i + 1) & mask;
    Slot& slot = m_Slots[i];
    if (slot.used == 2)
        --m_Erased;
    slot.used = 1;
    slot.keyA = keyA;
    slot.keyB = keyB;
    slot.pair = ContactPair2D();
    ++m_Count;
    MarkChanged(slot);
    return slot;
}

// Marks the slot erased instead of free so that probe chains through it stay intact. A repeated
// call does nothing, which keeps the counts right when a handler has already erased the entry.
void CollisionListener2D::EraseSlot(Slot& slot)
{
    if (slot.used != 1)
        return;
    slot.used = 2;
    --m_Count;
    ++m_Erased;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (a == nullptr || b == nullptr)
        return;
    if (Slot* slot = Find(a, b))
    {
        MarkChanged(*slot);
        ContactPair2D* pair = &slot->pair;
        // Counts touching fixture pairs, not colliders: a circle rolling over the joint of two
        // edge segments goes 1, 2, 1 and stays one pair throughout.
        ++pair->touchingCount;
        if (pair->state == ContactPair2D::kExited)
        {
            // The pair parted and touched again before its Exit was reported, so it carries on as
            // staying and sends neither Exit nor a second Enter.
            pair->state = ContactPair2D::kStaying;
            pair->exitAfterEnter = false;
        }
        else if (pair->state == ContactPair2D::kDead)
        {
            // New fixtures of a collider that rebuilt (as a trigger, on another body, ...) begin
            // a new pair in the old entry.
            const int touching = pair->touchingCount;
            *pair = ContactPair2D();
            Begin(*pair, contact, a, b);
            pair->touchingCount = touching;
            m_AwaitingCapture = contact;
        }
        else if (pair->state == ContactPair2D::kEntered)
            pair->exitAfterEnter = false;
        return;
    }
    Begin(Insert(a, b).pair, contact, a, b);
    m_AwaitingCapture = contact;
}

// The record keeps the order of the contact that began it, which can differ from the slot's key
// order. One sensor fixture is enough to make the pair a trigger.
void CollisionListener2D::Begin(ContactPair2D& pair, b2Contact* contact, Collider2D* a, Collider2D* b)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    pair.rigidbodyA = a->GetAttachedRigidbody();
    pair.rigidbodyB = b->GetAttachedRigidbody();
    pair.colliderA = a;
    pair.colliderB = b;
    pair.touchingCount = 1;
    pair.state = ContactPair2D::kEntered;
    pair.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    if (contact != m_AwaitingCapture)
        return;
    m_AwaitingCapture = nullptr;
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fixtureA);
    Collider2D* b = ColliderOf(fixtureB);
    if (a == nullptr || b == nullptr)
        return;
    Slot* slot = Find(a, b);
    ContactPair2D* pair = slot != nullptr ? &slot->pair : nullptr;
    // Only the first sight: the sub-steps of continuous collision call again after the solver
    // has changed the velocities.
    if (pair == nullptr || pair->state != ContactPair2D::kEntered || pair->captured)
        return;
    // PreSolve runs before the solver applies its impulses, so the velocities read below are those
    // of the approach, not of the rebound.
    pair->captured = true;
    const b2Manifold* manifold = contact->GetManifold();
    b2WorldManifold world;
    // The manifold is stored in body-local terms; this yields the world-space normal and points,
    // allowing for both shapes' radii.
    world.Initialize(manifold, fixtureA->GetBody()->GetTransform(), fixtureA->GetShape()->m_radius,
                     fixtureB->GetBody()->GetTransform(), fixtureB->GetShape()->m_radius);
    // The pair's A is the lower instance ID; the contact's A may be the other collider.
    const bool swapped = pair->colliderA != a;
    pair->contactCount = manifold->pointCount;
    pair->normal = swapped ? Vector2f(-world.normal.x, -world.normal.y) : Vector2f(world.normal.x, world.normal.y);
    for (int i = 0; i < manifold->pointCount && i < 2; ++i)
        pair->points[i] = Vector2f(world.points[i].x, world.points[i].y);
    if (manifold->pointCount > 0)
    {
        const b2Vec2 velocityA = PointVelocity(fixtureA->GetBody(), world.points[0]);
        const b2Vec2 velocityB = PointVelocity(fixtureB->GetBody(), world.points[0]);
        const b2Vec2 relative = swapped ? velocityA - velocityB : velocityB - velocityA;
        pair->relativeVelocity = Vector2f(relative.x, relative.y);
    }
}

// Ends a pair only when its last touching fixtures part. Ends that arrive during the report walk
// are ignored, so removing fixtures in a handler doesn't alter the states being reported.
void CollisionListener2D::EndContact(b2Contact* contact)
{
    if (m_Reporting)
        return;
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    Slot* slot = Find(a, b);
    if (slot == nullptr)
        return;
    MarkChanged(*slot);
    ContactPair2D* pair = &slot->pair;
    if (--pair->touchingCount > 0)
        return;
    pair->touchingCount = 0;
    if (pair->state == ContactPair2D::kDead)
        return;
    // With either collider disabled or inactive the pair dies silently: the next report erases it
    // without sending Exit.
    if (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled())
    {
        pair->state = ContactPair2D::kDead;
        return;
    }
    // A pair that began in this same step still reports its Enter first.
    if (pair->state == ContactPair2D::kEntered)
        pair->exitAfterEnter = true;
    else
        pair->state = ContactPair2D::kExited;
}

// Scans the whole table, since the hash needs both IDs. The entry stays until the next report
// erases it, and BeginContact can start a new pair in it before then.
void CollisionListener2D::MarkColliderDead(const Collider2D* collider)
{
    const int key = collider->GetInstanceID();
    for (Slot& slot : m_Slots)
        if (slot.used == 1 && (slot.keyA == key || slot.keyB == key))
        {
            slot.pair.state = ContactPair2D::kDead;
            MarkChanged(slot);
        }
}

// Unlike MarkColliderDead this drops the entries at once, so a report in progress no longer reads
// their collider pointers. Their changed bits may stay set; ReportSlot skips slots that aren't in
// use.
void CollisionListener2D::EraseCollider(const Collider2D* collider)
{
    const int key = collider->GetInstanceID();
    for (Slot& slot : m_Slots)
        if (slot.used == 1 && (slot.keyA == key || slot.keyB == key))
            EraseSlot(slot);
}

void CollisionListener2D::ReportSlot(size_t i)
{
    if (m_Slots[i].used != 1)
        return;
    // State and trigger are copied before any handler runs, so both sides get the same kind of
    // message.
    const int state = m_Slots[i].pair.state;
    if (state == ContactPair2D::kDead)
    {
        EraseSlot(m_Slots[i]);
        return;
    }
    const bool trigger = m_Slots[i].pair.trigger;
    auto deliver = [this, i, trigger](int messageState) {
        const MessageDescriptor* message;
        if (trigger)
            message = messageState == ContactPair2D::kEntered  ? &kOnTriggerEnter2D
                      : messageState == ContactPair2D::kExited ? &kOnTriggerExit2D
                                                               : &kOnTriggerStay2D;
        else
            message = messageState == ContactPair2D::kEntered  ? &kOnCollisionEnter2D
                      : messageState == ContactPair2D::kExited ? &kOnCollisionExit2D
                                                               : &kOnCollisionStay2D;
        // Most stays go to objects where nothing handles them; a message no class handles
        // is not sent at all.
        if (!GetMessageDispatchTable().IsHandledByAnyClass(message->messageID))
            return;
        // Handlers may erase entries (never move them) or mark this one dead.
        for (int side = 0; side < 2; ++side)
        {
            // Looked up afresh for each side, because the first side's handler may have erased the
            // entry or marked it dead; the second side then gets nothing.
            Slot& slot = m_Slots[i];
            if (slot.used != 1 || slot.pair.state == ContactPair2D::kDead)
                return;
            ContactPair2D& pair = slot.pair;
            Collider2D* receiver = side == 0 ? pair.colliderA : pair.colliderB;
            Collider2D* other = side == 0 ? pair.colliderB : pair.colliderA;
            if (trigger)
                Send(receiver, *message, MessageData::Object(Collider2D::kClassID, other));
            else
            {
                // MakeCollision2D reads this flag to choose the view, so it must hold for exactly
                // the duration of the send.
                pair.perspectiveA = side == 0;
                Send(receiver, *message, MessageData::Object(kMessageParameterCollision2D, &pair));
                pair.perspectiveA = false;
            }
        }
    };
    deliver(state);
    Slot& slot = m_Slots[i];
    if (slot.used != 1)
        return;
    // A touch that began and ended before this report sends Enter and then Exit within this one
    // call, unless a handler of the Enter killed the pair.
    if (slot.pair.exitAfterEnter && slot.pair.state != ContactPair2D::kDead)
    {
        slot.pair.exitAfterEnter = false;
        deliver(ContactPair2D::kExited);
        EraseSlot(m_Slots[i]);
        return;
    }
    if (slot.pair.state == ContactPair2D::kExited || slot.pair.state == ContactPair2D::kDead)
        EraseSlot(slot);
    else
        slot.pair.state = ContactPair2D::kStaying;
}

void CollisionListener2D::ReportCollisions()
{
    const MessageDispatchTable& table = GetMessageDispatchTable();
    // Either kind of Stay handler forces the full walk, because steady pairs have no changed bit
    // to find them by.
    const bool stayHandled = table.IsHandledByAnyClass(kOnCollisionStay2D.messageID) ||
                             table.IsHandledByAnyClass(kOnTriggerStay2D.messageID);
    m_Reporting = true;
    // Either walk visits the slots in table order and clears each one's bit before its report:
    // a pair a handler changes further on is reported in this walk, one it changes behind the
    // walk in the next report, whichever walk runs.
    if (stayHandled)
    {
        for (size_t i = 0; i < m_Slots.size(); ++i)
        {
            m_Changed[i >> 6] &= ~(uint64_t{1} << (i & 63));
            ReportSlot(i);
        }
    }
    else
    {
        for (size_t word = 0; word < m_Changed.size(); ++word)
        {
            uint64_t ahead = ~uint64_t{0};
            while ((m_Changed[word] & ahead) != 0)
            {
                const int bit = __builtin_ctzll(m_Changed[word] & ahead);
                m_Changed[word] &= ~(uint64_t{1} << bit);
                // Limits the search to higher bits: after bit 5, a handler setting bit 9 is served
                // now and one setting bit 3 waits for the next report. Bit 63 is handled apart
                // because shifting a 64-bit value by 64 is undefined.
                ahead = bit == 63 ? 0 : ~uint64_t{0} << (bit + 1);
                ReportSlot(word * 64 + static_cast<size_t>(bit));
            }
        }
    }
    m_Reporting = false;
    // A sensor's contact gets no PreSolve and would leave this pointer set, where a later contact
    // at the same address could match it.
    m_AwaitingCapture = nullptr;
    // With no live pairs there are no probe chains to preserve, so erased slots can become free
    // again without a rehash.
    if (m_Count == 0 && m_Erased > 0)
    {
        for (Slot& slot : m_Slots)
            slot.used = 0;
        std::fill(m_Changed.begin(), m_Changed.end(), 0);
        m_Erased = 0;
    }
}
