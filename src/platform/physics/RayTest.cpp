#include "platform/physics/internal/RayTest.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace br::physics {

namespace {

// Where a segment, in the box's own axes (start `a`, displacement `d`), first enters the box of
// half extents `half` centred at the origin: the fraction along it, the axis of the face it
// crosses (-1 when it starts inside) and that face's side (+1 or -1).
struct SlabEntry {
    btScalar fraction = 0;
    int axis = -1;
    btScalar side = 0;
};

// The slab test; false when the segment misses the box. Axis by axis in order, the entry moves
// to an axis whose slab is entered strictly later, the exit to one left earlier, and the segment
// misses once its entry passes its exit (the entry only grows and the exit only shrinks, so that
// is decided after the last axis as well as after each). An axis the segment runs along leaves
// both alone, and is missed when the segment lies outside its slab.
bool EnterBox(const btVector3& a, const btVector3& d, const btVector3& half, SlabEntry& entry) {
#if defined(__SSE2__)
    // The three axes at once (the fourth lane is never read): each lane rounds as the scalar
    // arithmetic does.
    const __m128 va = _mm_loadu_ps(a.m_floats);
    const __m128 vd = _mm_loadu_ps(d.m_floats);
    const __m128 vh = _mm_loadu_ps(half.m_floats);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 negH = _mm_xor_ps(vh, sign);
    const __m128 along = _mm_cmplt_ps(_mm_andnot_ps(sign, vd), _mm_set1_ps(btScalar(1e-12)));
    const __m128 outside = _mm_or_ps(_mm_cmplt_ps(va, negH), _mm_cmpgt_ps(va, vh));
    if (_mm_movemask_ps(_mm_and_ps(along, outside)) & 7) return false;
    const __m128 inv = _mm_div_ps(_mm_set1_ps(1), vd);
    const __m128 t0 = _mm_mul_ps(_mm_sub_ps(negH, va), inv);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(vh, va), inv);
    const __m128 swapped = _mm_cmpgt_ps(t0, t1);
    // An axis run along enters at -inf and leaves at +inf: it moves neither.
    const __m128 near =
        _mm_or_ps(_mm_andnot_ps(along, _mm_or_ps(_mm_and_ps(swapped, t1), _mm_andnot_ps(swapped, t0))),
                  _mm_and_ps(along, _mm_set1_ps(-SIMD_INFINITY)));
    const __m128 far =
        _mm_or_ps(_mm_andnot_ps(along, _mm_or_ps(_mm_and_ps(swapped, t0), _mm_andnot_ps(swapped, t1))),
                  _mm_and_ps(along, _mm_set1_ps(SIMD_INFINITY)));
    // The latest entry and the earliest exit over the three lanes (a lane that is not a number
    // moves neither, as in the scalar walk); the axis is the first lane entered at that latest
    // fraction, the one the scalar walk keeps.
    const __m128 start = _mm_set1_ps(entry.fraction);
    const __m128 later = _mm_max_ps(near, start);
    const __m128 latest = _mm_max_ps(_mm_max_ps(later, _mm_shuffle_ps(later, later, _MM_SHUFFLE(1, 1, 1, 1))),
                                     _mm_shuffle_ps(later, later, _MM_SHUFFLE(2, 2, 2, 2)));
    const __m128 sooner = _mm_min_ps(far, _mm_set1_ps(1));
    const __m128 leave =
        _mm_min_ps(_mm_min_ps(sooner, _mm_shuffle_ps(sooner, sooner, _MM_SHUFFLE(1, 1, 1, 1))),
                   _mm_shuffle_ps(sooner, sooner, _MM_SHUFFLE(2, 2, 2, 2)));
    const int entered = _mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(near, _mm_shuffle_ps(latest, latest, 0)),
                                                   _mm_cmpgt_ps(near, start))) &
                        7;
    if (entered) {
        const int axis = __builtin_ctz(static_cast<unsigned>(entered));
        entry.fraction = _mm_cvtss_f32(latest);
        entry.axis = axis;
        entry.side = (_mm_movemask_ps(swapped) >> axis) & 1 ? btScalar(1) : btScalar(-1);
    }
    return !_mm_comigt_ss(latest, leave);
#else
    btScalar leave = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        const btScalar inv = btScalar(1) / d[i];
        btScalar t0 = (-half[i] - a[i]) * inv, t1 = (half[i] - a[i]) * inv;
        btScalar face = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            face = 1;
        }
        if (t0 > entry.fraction) {
            entry.fraction = t0;
            entry.axis = i;
            entry.side = face;
        }
        if (t1 < leave) leave = t1;
        if (entry.fraction > leave) return false;
    }
    return true;
#endif
}

// pose.invXform(p) on the three axes at once: lane for lane the same differences, products and
// sums in the same order, so the same bits.
btVector3 InvXform(const btTransform& pose, const btVector3& p) {
#if defined(__SSE2__)
    const btMatrix3x3& m = pose.getBasis();
    const btVector3& o = pose.getOrigin();
    const __m128 x = _mm_set1_ps(p.x() - o.x()), y = _mm_set1_ps(p.y() - o.y()),
                 z = _mm_set1_ps(p.z() - o.z());
    const __m128 r = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m[0].m_floats), x), _mm_mul_ps(_mm_loadu_ps(m[1].m_floats), y)),
        _mm_mul_ps(_mm_loadu_ps(m[2].m_floats), z));
    btVector3 out;
    _mm_storeu_ps(out.m_floats, r);
    out.m_floats[3] = 0;
    return out;
#else
    return pose.invXform(p);
#endif
}

// Fills in the broadphase walk's ray from `from` to `to`, as btCollisionWorld's own ray and
// sweep callbacks do.
void AimBroadphaseRay(btBroadphaseRayCallback& ray, const btVector3& from, const btVector3& to) {
    btVector3 dir = to - from;
    const btScalar length = dir.length();
    if (length > 0) dir /= length;
#if defined(__SSE2__)
    // The three axes in one division (each lane rounds as the scalar one does), with no branch
    // on which of them are zero.
    const __m128 d = _mm_setr_ps(dir.x(), dir.y(), dir.z(), 0);
    const __m128 zero = _mm_cmpeq_ps(d, _mm_setzero_ps());
    const __m128 inv = _mm_or_ps(_mm_and_ps(zero, _mm_set1_ps(BT_LARGE_FLOAT)),
                                 _mm_andnot_ps(zero, _mm_div_ps(_mm_set1_ps(1), d)));
    _mm_storeu_ps(ray.m_rayDirectionInverse.m_floats, inv);
    const int negative = _mm_movemask_ps(_mm_cmplt_ps(inv, _mm_setzero_ps()));
    for (int i = 0; i < 3; ++i) ray.m_signs[i] = (negative >> i) & 1;
#else
    for (int i = 0; i < 3; ++i) {
        ray.m_rayDirectionInverse[i] =
            dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        ray.m_signs[i] = ray.m_rayDirectionInverse[i] < 0;
    }
#endif
    ray.m_lambda_max = length;
}

bool AllBoxes(const btCompoundShape& compound) {
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    return true;
}

}  // namespace

bool RayBox(const btVector3& from, const btVector3& to, const btTransform& pose, const btVector3& half,
            btScalar& fraction, btVector3& normal) {
    const btVector3 a = InvXform(pose, from);
    const btVector3 d = InvXform(pose, to) - a;
    SlabEntry entry;
    if (!EnterBox(a, d, half, entry)) return false;
    const int axis = entry.axis;
    fraction = entry.fraction;
    if (axis < 0) {
        // Starts inside.
        const btVector3 back = from - to;
        normal = back.length2() > 0 ? back.normalized() : btVector3(0, 1, 0);
        return true;
    }
    btVector3 local(0, 0, 0);
    local[axis] = entry.side;
    normal = pose.getBasis() * local;
    return true;
}

SphereBoxHit SphereBoxFace(const btVector3& from, const btVector3& to, btScalar radius,
                           const btTransform& pose, const btVector3& half, btScalar& fraction,
                           btVector3& point, btVector3& normal) {
    // The centre's path against the box grown by the radius: where it enters over a face (not
    // over an edge or a corner, where the grown box is rounded) is where the sphere touches it.
    const btVector3 grown = half + btVector3(radius, radius, radius);
    const btVector3 a = InvXform(pose, from);
    const btVector3 d = InvXform(pose, to) - a;
    SlabEntry entry;
    if (!EnterBox(a, d, grown, entry)) return SphereBoxHit::Miss;
    const int axis = entry.axis;
    const btScalar side = entry.side;
    if (axis < 0) {
        // Starts within reach of the box: overlapping it, or in the gap at a rounded edge.
        btVector3 nearest = a;
        SetMax(nearest, -half);
        SetMin(nearest, half);
        const btScalar depth = radius - (a - nearest).length();
        return depth > btScalar(0.001) ? SphereBoxHit::StartsInside : SphereBoxHit::Undecided;
    }
    btVector3 centre = a + d * entry.fraction;
    for (int j = 0; j < 3; ++j)
        if (j != axis && std::fabs(centre[j]) > half[j]) return SphereBoxHit::Undecided;
    fraction = entry.fraction;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    centre[axis] -= side * radius;
    point = pose * centre;
    normal = pose.getBasis() * local;
    return SphereBoxHit::Face;
}

namespace {

struct BoxAwareRay final : btBroadphaseRayCallback {
    BoxAwareRay(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& r)
        : from(a), to(b), result(r) {
        AimBroadphaseRay(*this, from, to);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!filtered && !result.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            // Most rays meet only boxes: the poses of the ray's ends are made when needed.
            btTransform fromPose = btTransform::getIdentity(), toPose = btTransform::getIdentity();
            fromPose.setOrigin(from);
            toPose.setOrigin(to);
            btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, o->getWorldTransform(), result);
            return true;
        }
        const auto* box = static_cast<const btBoxShape*>(shape);
        btScalar fraction;
        btVector3 normal;
        if (RayBox(from, to, o->getWorldTransform(), box->getHalfExtentsWithMargin(), fraction, normal) &&
            fraction < result.m_closestHitFraction) {
            btCollisionWorld::LocalRayResult hit(o, nullptr, normal, fraction);
            result.addSingleResult(hit, true);
        }
        return true;
    }

    btVector3 from, to;
    btCollisionWorld::RayResultCallback& result;
    bool filtered = false;  // every entry given passes the result's filter
};

struct BoxAwareSweep final : btBroadphaseRayCallback {
    BoxAwareSweep(const btConvexShape& s, const btTransform& a, const btTransform& b,
                  btCollisionWorld::ConvexResultCallback& r)
        : shape(s), from(a), to(b), result(r) {
        AimBroadphaseRay(*this, from.getOrigin(), to.getOrigin());
        sphere = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE ? static_cast<const btSphereShape*>(&shape)
                                                                : nullptr;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!filtered && !result.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* target = o->getCollisionShape();
        if (sphere && target->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            if (Box(o, *static_cast<const btBoxShape*>(target), o->getWorldTransform(), nullptr)) return true;
        } else if (sphere && target->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            if (Boxes(o, *static_cast<const btCompoundShape*>(target))) return true;
        }
        btCollisionWorld::objectQuerySingle(&shape, from, to, o, target, o->getWorldTransform(), result, 0);
        return true;
    }

    // Whether the closed form settled this box (reporting a hit on it if there is one).
    bool Box(btCollisionObject* o, const btBoxShape& box, const btTransform& pose,
             btCollisionWorld::LocalShapeInfo* part) {
        btScalar fraction;
        btVector3 point, normal;
        switch (SphereBoxFace(from.getOrigin(), to.getOrigin(), sphere->getRadius(), pose,
                              box.getHalfExtentsWithMargin(), fraction, point, normal)) {
            case SphereBoxHit::Miss:
                return true;
            case SphereBoxHit::Face:
                if (fraction < result.m_closestHitFraction) {
                    btCollisionWorld::LocalConvexResult hit(o, part, normal, point, fraction);
                    result.addSingleResult(hit, true);
                }
                return true;
            case SphereBoxHit::StartsInside:
                return skipStartOverlaps;
            case SphereBoxHit::Undecided:
                return false;
        }
        return false;
    }

    // A body made of boxes, part by part; false (the whole body to Bullet) when a part is not a
    // box or the closed form leaves one undecided.
    bool Boxes(btCollisionObject* o, const btCompoundShape& compound) {
        if (!AllBoxes(compound)) return false;
        const int n = compound.getNumChildShapes();
        for (int i = 0; i < n; ++i) {
            btCollisionWorld::LocalShapeInfo part{-1, i};
            const auto* box = static_cast<const btBoxShape*>(compound.getChildShape(i));
            if (!Box(o, *box, o->getWorldTransform() * compound.getChildTransform(i), &part)) return false;
        }
        return true;
    }

    const btConvexShape& shape;
    const btSphereShape* sphere;
    btTransform from, to;
    btCollisionWorld::ConvexResultCallback& result;
    bool skipStartOverlaps = false;
    bool filtered = false;  // every entry given passes the result's filter
};

struct BoxAwareContact final : btBroadphaseAabbCallback {
    BoxAwareContact(btCollisionWorld& w, btCollisionObject& p, btCollisionWorld::ContactResultCallback& r)
        : world(w), probe(p), result(r) {
        const btCollisionShape* s = probe.getCollisionShape();
        sphere = s->getShapeType() == SPHERE_SHAPE_PROXYTYPE ? static_cast<const btSphereShape*>(s) : nullptr;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == &probe || (!filtered && !result.needsCollision(o->getBroadphaseHandle()))) return true;
        const btCollisionShape* target = o->getCollisionShape();
        if (sphere && target->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            Box(o, *static_cast<const btBoxShape*>(target), o->getWorldTransform(), -1);
            return true;
        }
        if (sphere && target->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
            AllBoxes(*static_cast<const btCompoundShape*>(target))) {
            const auto& compound = *static_cast<const btCompoundShape*>(target);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                Box(o, *static_cast<const btBoxShape*>(compound.getChildShape(i)),
                    o->getWorldTransform() * compound.getChildTransform(i), i);
            return true;
        }
        world.contactPairTest(&probe, o, result);
        return true;
    }

    void Box(btCollisionObject* o, const btBoxShape& box, const btTransform& pose, int part) {
        const btVector3 centre = probe.getWorldTransform().getOrigin();
        const btVector3 local = InvXform(pose, centre);
        const btVector3 half = box.getHalfExtentsWithMargin();
        btVector3 nearest = local;
        SetMax(nearest, -half);
        SetMin(nearest, half);
        const btScalar r = sphere->getRadius();
        const btVector3 away = local - nearest;
        const btScalar d = away.length();
        if (d - r > result.m_closestDistanceThreshold) return;
        // Normal on the box towards the sphere; from inside, up the box's nearest face.
        btVector3 n = d > 0 ? away / d : btVector3(0, 1, 0);
        const btVector3 onBox = pose * nearest;
        const btVector3 normal = pose.getBasis() * n;
        const btVector3 onSphere = onBox + normal * (d - r);
        btManifoldPoint point(InvXform(probe.getWorldTransform(), onSphere), nearest, normal, d - r);
        point.m_positionWorldOnA = onSphere;
        point.m_positionWorldOnB = onBox;
        const btCollisionObjectWrapper a(nullptr, probe.getCollisionShape(), &probe,
                                         probe.getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper b(nullptr, &box, o, pose, -1, part);
        result.addSingleResult(point, &a, -1, -1, &b, -1, part);
    }

    btCollisionWorld& world;
    btCollisionObject& probe;
    btCollisionWorld::ContactResultCallback& result;
    const btSphereShape* sphere;
    bool filtered = false;  // every entry given passes the result's filter
};

}  // namespace

void ContactTest(btCollisionWorld& world, btCollisionObject& probe,
                 btCollisionWorld::ContactResultCallback& result) {
    btVector3 lo, hi;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
    BoxAwareContact contact(world, probe, result);
    world.getBroadphase()->aabbTest(lo, hi, contact);
}

namespace {
// As btCollisionWorld::convexSweepTest: the box of the shape, turned as it turns along the sweep,
// that rides along the centre's path.
void SweptShapeBox(const btConvexShape& shape, const btTransform& from, const btTransform& to, btVector3& lo,
                   btVector3& hi) {
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(from, to, 1, linear, angular);
    btTransform turn = btTransform::getIdentity();
    turn.setRotation(from.getRotation());
    shape.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1, lo, hi);
}
}  // namespace

void SweepTest(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
               const btTransform& to, btCollisionWorld::ConvexResultCallback& result,
               bool skipStartOverlaps) {
    btVector3 lo, hi;
    SweptShapeBox(shape, from, to, lo, hi);
    BoxAwareSweep sweep(shape, from, to, result);
    sweep.skipStartOverlaps = skipStartOverlaps;
    world.getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), sweep, lo, hi);
}

void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
    BoxAwareRay ray(from, to, result);
    world.getBroadphase()->rayTest(from, to, ray);
}

namespace {
// Whether two boxes meet, as btDbvt's Intersect decides it (every bound compared with an ordered
// test, so that a bound which is not a number meets nothing), three axes at once where it can.
inline bool Meets(const btDbvtVolume& a, const btDbvtVolume& b) {
#if defined(__SSE2__)
    static_assert(sizeof(btScalar) == sizeof(float));
    const __m128 below = _mm_cmple_ps(_mm_loadu_ps(a.Mins().m_floats), _mm_loadu_ps(b.Maxs().m_floats));
    const __m128 above = _mm_cmpge_ps(_mm_loadu_ps(a.Maxs().m_floats), _mm_loadu_ps(b.Mins().m_floats));
    return (_mm_movemask_ps(_mm_and_ps(below, above)) & 7) == 7;
#else
    return Intersect(a, b);
#endif
}

void Keep(const btDbvtNode* leaf, const ProxyFilter& keep, std::vector<const btBroadphaseProxy*>& out) {
    const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
    if (!keep.test || keep.test(keep.context, proxy)) out.push_back(proxy);
}

// btDbvt::collideTV's walk without its per-call stack, its two virtual calls per entry and its
// callback object. It pushes a node's first child, then its second, and pops: the second child's
// subtree is visited before the first's, which is the order kept here. `node` meets the box.
void CollectWithin(const btDbvtNode* node, const btDbvtVolume& box, const ProxyFilter& keep,
                   std::vector<const btBroadphaseProxy*>& out) {
    constexpr int kStack = 64;
    const btDbvtNode* pending[kStack];  // first children whose turn comes after their sibling's
    int top = 0;
    for (;;) {
        if (node->isleaf()) {
            Keep(node, keep, out);
        } else {
            const btDbvtNode* first = node->childs[0];
            const btDbvtNode* second = node->childs[1];
            const bool firstMeets = Meets(first->volume, box);
            if (Meets(second->volume, box)) {
                if (!firstMeets) {
                    node = second;
                    continue;
                }
                if (top < kStack) {
                    pending[top++] = first;
                    node = second;
                    continue;
                }
                // Deeper than the stack: the second child's subtree now, then the first.
                CollectWithin(second, box, keep, out);
                node = first;
                continue;
            }
            if (firstMeets) {
                node = first;
                continue;
            }
        }
        if (top == 0) return;
        node = pending[--top];
    }
}
}  // namespace

void ProxiesWithin(btCollisionWorld& world, const btVector3& lo, const btVector3& hi,
                   std::vector<const btBroadphaseProxy*>& out, const ProxyFilter& keep) {
    // The box test walks the broadphase's trees depth first like its ray test (the same sets,
    // the same child first), so the entries come in the order a ray within the box meets them.
    out.clear();
    // The world's broadphase is a btDbvtBroadphase (see BoxOf below); its box test walks the
    // moving set, then the resting one.
    const auto& broadphase = *static_cast<const btDbvtBroadphase*>(world.getBroadphase());
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& set : broadphase.m_sets)
        if (set.m_root && Meets(set.m_root->volume, box)) CollectWithin(set.m_root, box, keep, out);
}

void ProxiesSwept(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                  const btTransform& to, std::vector<const btBroadphaseProxy*>& out, const ProxyFilter& keep,
                  btDbvtVolume* startBox) {
    // Whatever the sweep or the overlap test at its start can meet lies in the box the shape
    // sweeps through.
    btVector3 lo, hi, lo2, hi2;
    shape.getAabb(from, lo, hi);
    if (startBox) *startBox = btDbvtVolume::FromMM(lo, hi);
    shape.getAabb(to, lo2, hi2);
    SetMin(lo, lo2);
    SetMax(hi, hi2);
    ProxiesWithin(world, lo, hi, out, keep);
}

namespace {
// What the broadphase's own walks decide for an entry met in the box test, so that the tests among
// the entries take exactly those the walk would (the world's broadphase is a btDbvtBroadphase).
// An entry passes the walk's test when its box does: every box above it in the tree holds it.
const btDbvtVolume& BoxOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
}

// Whether a basis is the identity, all nine entries compared at once (as their == would: a zero
// of either sign counts, a value that is not a number does not).
bool Unturned(const btMatrix3x3& basis) {
#if defined(__SSE2__)
    const __m128 rows =
        _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(_mm_loadu_ps(basis[0].m_floats), _mm_setr_ps(1, 0, 0, 0)),
                              _mm_cmpeq_ps(_mm_loadu_ps(basis[1].m_floats), _mm_setr_ps(0, 1, 0, 0))),
                   _mm_cmpeq_ps(_mm_loadu_ps(basis[2].m_floats), _mm_setr_ps(0, 0, 1, 0)));
    return (_mm_movemask_ps(rows) & 7) == 7;
#else
    return basis == btMatrix3x3::getIdentity();
#endif
}

// The ray walk (btDbvt::rayTestInternal), the entry's box grown by the swept shape's box.
bool RayMeets(const btBroadphaseRayCallback& ray, const btVector3& from, const btBroadphaseProxy* proxy,
              const btVector3& lo, const btVector3& hi) {
    const btDbvtVolume& box = BoxOf(proxy);
    const btVector3 bounds[2] = {box.Mins() - hi, box.Maxs() - lo};
    btScalar tmin = 1;
    return btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0, ray.m_lambda_max);
}
// The same for a ray (nothing to grow the box by).
bool RayMeets(const btBroadphaseRayCallback& ray, const btVector3& from, const btBroadphaseProxy* proxy) {
    const btDbvtVolume& box = BoxOf(proxy);
    const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
    btScalar tmin = 1;
    return btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0, ray.m_lambda_max);
}
}  // namespace

void ContactTestAmong(const std::vector<const btBroadphaseProxy*>& candidates, btCollisionWorld& world,
                      btCollisionObject& probe, btCollisionWorld::ContactResultCallback& result,
                      bool filtered, const btDbvtVolume* probeBox) {
    // The box walk of ContactTest: the entries whose boxes meet the probe's.
    btDbvtVolume reach;
    if (probeBox) {
        reach = *probeBox;
    } else {
        btVector3 lo, hi;
        probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
        reach = btDbvtVolume::FromMM(lo, hi);
    }
    BoxAwareContact contact(world, probe, result);
    contact.filtered = filtered;
    for (const btBroadphaseProxy* proxy : candidates)
        if (Intersect(BoxOf(proxy), reach)) contact.process(proxy);
}

void SweepTestAmong(const std::vector<const btBroadphaseProxy*>& candidates, const btConvexShape& shape,
                    const btTransform& from, const btTransform& to,
                    btCollisionWorld::ConvexResultCallback& result, bool skipStartOverlaps, bool filtered) {
    // The shape's box along the centre's path, as SweepTest gives it to the ray walk; unturned
    // (a sphere's sweep), that is the shape's own box: no turn, nothing added for one.
    btVector3 lo, hi;
    if (Unturned(from.getBasis()) && Unturned(to.getBasis())) {
        shape.getAabb(btTransform::getIdentity(), lo, hi);
    } else {
        SweptShapeBox(shape, from, to, lo, hi);
    }
    BoxAwareSweep sweep(shape, from, to, result);
    sweep.skipStartOverlaps = skipStartOverlaps;
    sweep.filtered = filtered;
    for (const btBroadphaseProxy* proxy : candidates)
        if (RayMeets(sweep, from.getOrigin(), proxy, lo, hi) && !sweep.process(proxy)) return;
}

void RayTestAmong(const std::vector<const btBroadphaseProxy*>& candidates, const btVector3& from,
                  const btVector3& to, btCollisionWorld::RayResultCallback& result, bool filtered,
                  const btDbvtVolume* own) {
    BoxAwareRay ray(from, to, result);
    ray.filtered = filtered;
    // An entry whose box meets the ray's own box passes the walk for that box too: every box
    // above it in the tree holds it.
    for (const btBroadphaseProxy* proxy : candidates)
        if ((!own || Meets(BoxOf(proxy), *own)) && RayMeets(ray, from, proxy) && !ray.process(proxy)) return;
}

}  // namespace br::physics
