// Trigger and contact callbacks: the pairs of one step against those of the step before.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace br {

using namespace physics;

namespace {
// Solid colliders closer than this count as touching.
constexpr float kTouchDistance = 0.01f;

enum class Event { Enter, Stay, Exit, Contact };
}  // namespace

GameObject& Collision::gameObject() const {
    return collider->gameObject();
}
Transform& Collision::transform() const {
    return collider->transform();
}
Rigidbody* Collision::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

int PhysicsWorldImpl::ResolveCollider(const btCollisionObject* o, int childIndex) const {
    const int direct = o->getUserIndex();
    if (direct >= 0) return direct;
    const int body = o->getUserIndex2();
    if (body < 0 || childIndex < 0) return -1;
    const BodySlot& b = bodies[static_cast<size_t>(body)];
    if (static_cast<size_t>(childIndex) >= b.children.size()) return -1;
    return b.children[static_cast<size_t>(childIndex)];
}

bool PhysicsWorldImpl::Current(Handle h) const {
    const size_t i = static_cast<size_t>(HandleIndex(h));
    if (i >= colliders.size()) return false;
    const ColliderSlot& s = colliders[i];
    return s.collider && s.live && MakeHandle(static_cast<int>(i), s.epoch) == h;
}

Vector3 PhysicsWorldImpl::SlotVelocity(int slot) const {
    const ColliderSlot& s = colliders[static_cast<size_t>(slot)];
    if (s.body < 0) return {};
    const BodySlot& b = bodies[static_cast<size_t>(s.body)];
    return b.inWorld ? FromBt(b.body->getLinearVelocity()) : Vector3{};
}

void PhysicsWorldImpl::CollectPairs() {
    triggersNow.clear();
    contactsNow.clear();
    const int n = dispatcher->getNumManifolds();
    for (int m = 0; m < n; ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* oa = manifold->getBody0();
        const btCollisionObject* ob = manifold->getBody1();
        const bool trigger = !oa->hasContactResponse() || !ob->hasContactResponse();
        const float limit = trigger ? 0.0f : kTouchDistance;
        // The points of one manifold belong to one pair of colliders (a compound body gives each
        // of its children a manifold of its own).
        int deepest = -1;
        float depth = limit;
        float impulse = 0;
        int count = 0;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = manifold->getContactPoint(k);
            const float d = pt.getDistance();
            if (d > limit) continue;
            ++count;
            impulse += pt.getAppliedImpulse();
            if (deepest < 0 || d < depth) {
                deepest = k;
                depth = d;
            }
            if (trigger) break;
        }
        if (deepest < 0) continue;
        const btManifoldPoint& pt = manifold->getContactPoint(deepest);
        const int ca = ResolveCollider(oa, pt.m_index0);
        const int cb = ResolveCollider(ob, pt.m_index1);
        if (ca < 0 || cb < 0 || ca == cb) continue;
        if (!colliders[static_cast<size_t>(ca)].live || !colliders[static_cast<size_t>(cb)].live) continue;
        const Handle ha = HandleOf(ca), hb = HandleOf(cb);
        const bool swap = hb < ha;
        const Handle lo = swap ? hb : ha, hi = swap ? ha : hb;
        const std::uint64_t key = (static_cast<std::uint64_t>(lo) << 32) | hi;
        if (trigger) {
            triggersNow.push_back(key);
            continue;
        }
        PairRecord r;
        r.key = key;
        r.a = lo;
        r.b = hi;
        // Bullet's normal points from the manifold's second object to its first.
        r.normal = swap ? -FromBt(pt.m_normalWorldOnB) : FromBt(pt.m_normalWorldOnB);
        r.point = FromBt(pt.getPositionWorldOnB());
        r.separation = depth;
        r.impulse = impulse;
        r.count = count;
        contactsNow.push_back(r);
    }
    // Usually a handful: an insertion sort beats anything fancier here.
    for (size_t i = 1; i < triggersNow.size(); ++i) {
        const std::uint64_t k = triggersNow[i];
        size_t j = i;
        for (; j > 0 && triggersNow[j - 1] > k; --j) triggersNow[j] = triggersNow[j - 1];
        triggersNow[j] = k;
    }
    triggersNow.erase(std::unique(triggersNow.begin(), triggersNow.end()), triggersNow.end());
}

namespace {

// Calls one event on the live components of one object, leaving out the physics components of
// the pair itself (colliders and bodies have nothing to do in callbacks); false once either
// collider of the pair is gone or disabled (by a callback), so that the caller stops.
template <class MakeCollision, class IsCurrent>
bool CallObject(GameObject& g, Event e, Collider& other, MakeCollision&& collision, const Component* skipA,
                const Component* skipB, IsCurrent&& current) {
    // Only components whose type overrides the callback are asked; most objects have none.
    const std::uint32_t step = e == Event::Enter  ? kStepTriggerEnter
                               : e == Event::Stay ? kStepTriggerStay
                               : e == Event::Exit ? kStepTriggerExit
                                                  : kStepContact;
    if (!g.AnyHandles(step)) return true;
    const auto& comps = g.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c == skipA || c == skipB || !c->Handles(step) || !c->enabled() || !c->started() ||
            !g.activeInHierarchy())
            continue;
        switch (e) {
            case Event::Enter:
                c->OnTriggerEnter(other);
                break;
            case Event::Stay:
                c->OnTriggerStay(other);
                break;
            case Event::Exit:
                c->OnTriggerExit(other);
                break;
            case Event::Contact:
                c->OnContact(collision());
                break;
        }
        if (!current()) return false;
    }
    return true;
}

}  // namespace

void PhysicsWorldImpl::DispatchEvents() {
    // Pairs were collected from live colliders; they stay valid until something leaves.
    const std::uint64_t collected = leaves;
    auto valid = [&](Handle a, Handle b) { return leaves == collected || (Current(a) && Current(b)); };

    // One side of a pair: the components of the collider's object, then those of its body's
    // object when that is another one. Most contacts have no listener, so the collision record
    // is only made for the first one.
    auto side = [&](Event e, Handle self, Handle other, const PairRecord* contact, bool selfIsA) {
        const ColliderSlot& s = colliders[static_cast<size_t>(HandleIndex(self))];
        Collider& me = *s.collider;
        Collider& them = *colliders[static_cast<size_t>(HandleIndex(other))].collider;
        GameObject* own = &me.gameObject();
        const Rigidbody* body = s.body >= 0 ? bodies[static_cast<size_t>(s.body)].rb : nullptr;
        GameObject* bodyObject = body ? &body->gameObject() : nullptr;
        if (bodyObject == own) bodyObject = nullptr;
        Collision col;
        bool made = false;
        auto collision = [&]() -> const Collision& {
            if (made) return col;
            made = true;
            col.collider = &them;
            col.thisCollider = &me;
            col.point = contact->point;
            col.normal = selfIsA ? contact->normal : -contact->normal;
            col.separation = contact->separation;
            col.impulse = contact->impulse;
            col.contactCount = contact->count;
            col.relativeVelocity = SlotVelocity(HandleIndex(other)) - SlotVelocity(HandleIndex(self));
            return col;
        };
        auto current = [&] { return valid(self, other); };
        if (!CallObject(*own, e, them, collision, &me, body, current)) return false;
        if (bodyObject && !CallObject(*bodyObject, e, them, collision, &me, body, current)) return false;
        return true;
    };
    auto pair = [&](Event e, Handle a, Handle b, const PairRecord* contact) {
        if (!valid(a, b)) return;
        if (!side(e, a, b, contact, true)) return;
        side(e, b, a, contact, false);
    };
    auto lower = [](std::uint64_t key) { return static_cast<Handle>(key >> 32); };
    auto higher = [](std::uint64_t key) { return static_cast<Handle>(key & 0xFFFFFFFFu); };

    // Enters, then stays, then exits: three walks over the two sorted lists.
    for (int pass = 0; pass < 3; ++pass) {
        size_t i = 0, j = 0;
        while (i < triggersNow.size() || j < triggersBefore.size()) {
            const bool haveNow = i < triggersNow.size(), haveBefore = j < triggersBefore.size();
            if (haveNow && (!haveBefore || triggersNow[i] < triggersBefore[j])) {
                if (pass == 0) pair(Event::Enter, lower(triggersNow[i]), higher(triggersNow[i]), nullptr);
                ++i;
            } else if (haveBefore && (!haveNow || triggersBefore[j] < triggersNow[i])) {
                // From the step before: only if both colliders are still there as they were.
                const Handle a = lower(triggersBefore[j]), b = higher(triggersBefore[j]);
                if (pass == 2 && Current(a) && Current(b)) pair(Event::Exit, a, b, nullptr);
                ++j;
            } else {
                if (pass == 1) pair(Event::Stay, lower(triggersNow[i]), higher(triggersNow[i]), nullptr);
                ++i;
                ++j;
            }
        }
    }
    for (const PairRecord& r : contactsNow) pair(Event::Contact, r.a, r.b, &r);
    triggersBefore.swap(triggersNow);
}

}  // namespace br
