#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <vector>

class Collider2D;
class Rigidbody2D;
typedef struct _MonoObject MonoObject;

// One touching pair of colliders, and the record the 2-D collision messages carry.
struct ContactPair2D
{
    enum State
    {
        kDead = 0,
        kEntered = 1,
        kExited = 2,
        kStaying = 3,
    };

    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int contactCount = 0;
    int touchingCount = 0;
    // Pointing from A to B.
    Vector2f normal = Vector2f(0, 0);
    Vector2f points[2];
    // Velocity of B minus velocity of A at the first contact point.
    Vector2f relativeVelocity = Vector2f(0, 0);
    int state = kDead;
    // Set while the message goes to collider A's game object.
    bool perspectiveA = false;
    bool trigger = false;
    // Set once the contact of the entered pair has been captured.
    bool captured = false;
    // Set when the pair began and ended within one step: it reports Enter, then Exit at the next report.
    bool exitAfterEnter = false;
};

// Turns Box2D's fixture begin and end events into collider-pair events and delivers Enter, Stay
// and Exit (collision or trigger family) to both colliders' game objects after each step. The
// table is an open-addressing hash table keyed by the two colliders; erased entries are marked,
// so the report walk is safe while handlers disable or destroy colliders. Pairs are reported in
// table order. Main thread only.
class CollisionListener2D : public b2ContactListener
{
public:
    CollisionListener2D();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    void ReportCollisions();
    void MarkColliderDead(const Collider2D* collider);
    void EraseCollider(const Collider2D* collider);
    bool IsReporting() const { return m_Reporting; }
    // The managed Collision2D of a record, for the side the message goes to now; null while
    // scripting or its Collision2D class is absent.
    static MonoObject* MakeCollision2D(const ContactPair2D& pair);
    size_t GetLivePairCount() const { return m_Count; }
    size_t GetTableSize() const { return m_Slots.size(); }

private:
    struct Slot
    {
        ContactPair2D pair;
        int keyA = 0;
        int keyB = 0;
        uint8_t used = 0; // 0 free, 1 used, 2 erased
    };

    Slot* Find(const Collider2D* a, const Collider2D* b);
    Slot& Insert(Collider2D* a, Collider2D* b);
    // Marks the slot's pair as changed since the last report.
    void MarkChanged(const Slot& slot)
    {
        const size_t index = static_cast<size_t>(&slot - m_Slots.data());
        m_Changed[index >> 6] |= uint64_t{1} << (index & 63);
    }
    // Delivers what the pair in the slot is due (Enter, Stay, Exit) and moves it on.
    void ReportSlot(size_t index);
    // Fills a pair that begins with the contact of the two colliders (touching once, entered).
    static void Begin(ContactPair2D& pair, b2Contact* contact, Collider2D* a, Collider2D* b);
    void Rehash();
    void EraseSlot(Slot& slot);

    std::vector<Slot> m_Slots;
    // One bit per slot: its pair began, ended or died since its last report. Every other used
    // slot holds a staying pair, which is due nothing but Stay, so while no class handles Stay
    // the report visits only these.
    std::vector<uint64_t> m_Changed;
    size_t m_Count = 0;
    size_t m_Erased = 0;
    // The contact that has just begun a pair. Box2D calls PreSolve for a contact right after
    // its BeginContact (never for a sensor's), so that call is the pair's first sight and
    // every other PreSolve has nothing to capture.
    const b2Contact* m_AwaitingCapture = nullptr;
    bool m_Reporting = false;
};
