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

bool ByKey(const PairRecord& a, const PairRecord& b) { return a.key < b.key; }
}  // namespace

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }
Rigidbody* Collision::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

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
        int lastA = -1, lastB = -1;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = manifold->getContactPoint(k);
            const float d = pt.getDistance();
            if (trigger ? d > 0 : d > kTouchDistance) continue;
            const int ca = ResolveCollider(oa, pt.m_index0);
            const int cb = ResolveCollider(ob, pt.m_index1);
            if (ca < 0 || cb < 0 || ca == cb) continue;
            if (trigger && ca == lastA && cb == lastB) continue;
            lastA = ca;
            lastB = cb;
            if (!colliders[static_cast<size_t>(ca)].live || !colliders[static_cast<size_t>(cb)].live) continue;
            const Handle ha = HandleOf(ca), hb = HandleOf(cb);
            PairRecord r;
            const bool swap = hb < ha;
            r.a = swap ? hb : ha;
            r.b = swap ? ha : hb;
            r.key = (static_cast<std::uint64_t>(r.a) << 32) | r.b;
            if (trigger) {
                triggersNow.push_back(r);
                continue;
            }
            // Bullet's normal points from the manifold's second object to its first.
            r.normal = swap ? -FromBt(pt.m_normalWorldOnB) : FromBt(pt.m_normalWorldOnB);
            r.point = FromBt(pt.getPositionWorldOnB());
            r.separation = d;
            r.impulse = pt.getAppliedImpulse();
            r.count = 1;
            contactsNow.push_back(r);
        }
    }
    std::sort(triggersNow.begin(), triggersNow.end(), ByKey);
    triggersNow.erase(std::unique(triggersNow.begin(), triggersNow.end(),
                                  [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                      triggersNow.end());
    std::sort(contactsNow.begin(), contactsNow.end(), ByKey);
    // One record per pair: the deepest point, the impulses summed.
    size_t w = 0;
    for (size_t r = 0; r < contactsNow.size(); ++r) {
        if (w > 0 && contactsNow[w - 1].key == contactsNow[r].key) {
            PairRecord& into = contactsNow[w - 1];
            into.impulse += contactsNow[r].impulse;
            into.count += 1;
            if (contactsNow[r].separation < into.separation) {
                into.separation = contactsNow[r].separation;
                into.point = contactsNow[r].point;
                into.normal = contactsNow[r].normal;
            }
            continue;
        }
        contactsNow[w++] = contactsNow[r];
    }
    contactsNow.resize(w);
}

namespace {

// Calls one event on the live components of one object; false once either collider of the pair
// is gone or disabled (by a callback), so that the caller stops.
template <class IsCurrent>
bool CallObject(GameObject& g, Event e, Collider& other, const Collision* collision, IsCurrent&& current) {
    const auto& comps = g.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled() || !c->started()) continue;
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
                c->OnContact(*collision);
                break;
        }
        if (!current()) return false;
    }
    return true;
}

}  // namespace

void PhysicsWorldImpl::DispatchEvents() {
    // One side of a pair: the components of the collider's object, then those of its body's
    // object when that is another one.
    auto side = [&](Event e, Handle self, Handle other, const PairRecord* contact, bool selfIsA) {
        const ColliderSlot& s = colliders[static_cast<size_t>(HandleIndex(self))];
        const ColliderSlot& o = colliders[static_cast<size_t>(HandleIndex(other))];
        Collider& me = *s.collider;
        Collider& them = *o.collider;
        GameObject* own = &me.gameObject();
        GameObject* bodyObject = s.body >= 0 ? &bodies[static_cast<size_t>(s.body)].rb->gameObject() : nullptr;
        if (bodyObject == own) bodyObject = nullptr;
        Collision col;
        if (contact) {
            col.collider = &them;
            col.thisCollider = &me;
            col.point = contact->point;
            col.normal = selfIsA ? contact->normal : -contact->normal;
            col.separation = contact->separation;
            col.impulse = contact->impulse;
            col.contactCount = contact->count;
            col.relativeVelocity = SlotVelocity(HandleIndex(other)) - SlotVelocity(HandleIndex(self));
        }
        auto current = [&] { return Current(self) && Current(other); };
        if (!CallObject(*own, e, them, contact ? &col : nullptr, current)) return false;
        if (bodyObject && !CallObject(*bodyObject, e, them, contact ? &col : nullptr, current)) return false;
        return true;
    };
    auto pair = [&](Event e, const PairRecord& r, const PairRecord* contact) {
        if (!Current(r.a) || !Current(r.b)) return;
        if (!side(e, r.a, r.b, contact, true)) return;
        side(e, r.b, r.a, contact, false);
    };

    // Enters, then stays, then exits: three walks over the two sorted lists.
    for (int pass = 0; pass < 3; ++pass) {
        size_t i = 0, j = 0;
        while (i < triggersNow.size() || j < triggersBefore.size()) {
            const bool haveNow = i < triggersNow.size(), haveBefore = j < triggersBefore.size();
            if (haveNow && (!haveBefore || triggersNow[i].key < triggersBefore[j].key)) {
                if (pass == 0) pair(Event::Enter, triggersNow[i], nullptr);
                ++i;
            } else if (haveBefore && (!haveNow || triggersBefore[j].key < triggersNow[i].key)) {
                if (pass == 2) pair(Event::Exit, triggersBefore[j], nullptr);
                ++j;
            } else {
                if (pass == 1) pair(Event::Stay, triggersNow[i], nullptr);
                ++i;
                ++j;
            }
        }
    }
    for (const PairRecord& r : contactsNow) pair(Event::Contact, r, &r);
    triggersBefore.swap(triggersNow);
}

}  // namespace br
