/*
 * Stores a placement relative to the parent and works out the world placement only when it is
 * read. Setters write local values and then call Touch, which takes a new stamp and flags the
 * subtree as stale. A later read refreshes the stamps from the top of the chain down, and
 * RefreshWorld rebuilds the cached pose and notes the stamp it belongs to. Code that changes a
 * local value must end in Touch, or cached poses below it stay out of date.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TransformMarks.h"

namespace br {
namespace {
// Shared by all transforms, so the larger of two stamps is the later change, whichever objects
// they came from.
std::uint64_t gStamp = 0;

// A flattened axis has no inverse and gives 0 instead of infinity, so scale (2, 0, 4) becomes
// (0.5, 0, 0.25).
Vector3 SafeInverseScale(Vector3 s) {
    auto inv = [](float v) { return std::abs(v) < 1e-8f ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

Transform::~Transform() {
    if (marks_) marks_->Forget(mark_);
}

void Transform::Touch() {
    changeStamp_ = ++gStamp;
    if (marks_) marks_->Set(mark_);
    // The new stamp is the newest of all, so it is this chain's newest too, unless the chain
    // above is stale (then so is this transform, which stays stale).
    if (parent_ && parent_->chainStale_) {
        chainStale_ = true;
    } else {
        chainStale_ = false;
        chain_ = changeStamp_;
        // This child is fresh again, so the parent may no longer assume that its children are all
        // stale; otherwise its next change would skip this one.
        if (parent_) parent_->childrenStale_ = false;
    }
    // Children not read since the last change are still flagged, so ten moves in a row walk the
    // subtree once.
    if (childrenStale_) return;
    for (Transform* c : children_) c->MarkStale();
    childrenStale_ = true;
}

// Sets flags only; stamps are worked out again on the next read.
void Transform::MarkStale() {
    if (chainStale_) return;  // its subtree is stale already
    chainStale_ = true;
    if (marks_) marks_->Set(mark_);
    if (childrenStale_) return;
    for (Transform* c : children_) c->MarkStale();
    childrenStale_ = true;
}

// The parent's stamp already covers its own ancestors, so one comparison is enough: an own stamp
// of 5 under a parent at 9 gives 9.
std::uint64_t Transform::RefreshChain() const {
    // Only a transform with a parent is ever stale; the parent is refreshed first.
    chain_ = parent_ ? std::max(changeStamp_, parent_->changeStamp()) : changeStamp_;
    chainStale_ = false;
    if (parent_) parent_->childrenStale_ = false;
    return chain_;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
}

// Needs a parent, since a root's local values are its world values. With an unrotated parent at
// (10, 0, 0) of scale 2, local (1, 0, 0) lands at (12, 0, 0). Scales multiply per axis, so skew
// from a rotated child under an uneven scale is not represented.
const Transform::WorldPose& Transform::RefreshWorld() const {
    const std::uint64_t stamp = changeStamp();
    // The parent's placement, read once.
    const Transform& p = *parent_;
    const WorldPose& pw =
        p.parent_ ? p.World() : WorldPose{p.localPosition_, p.localRotation_, p.localScale_};
    world_.position = pw.position + pw.rotation * Vector3::Scale(pw.scale, localPosition_);
    world_.rotation = pw.rotation * localRotation_;
    world_.scale = Vector3::Scale(pw.scale, localScale_);
    worldStamp_ = stamp;
    return world_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    if (!parent_) return localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    const WorldPose& w = World();
    return w.position + w.rotation * Vector3::Scale(w.scale, local);
}

// Undoes TransformPoint in reverse order: offset, rotation, then scale. On an axis of zero scale
// the result is 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    if (!parent_) {
        const Vector3 d = localRotation_.inverse() * (world - localPosition_);
        return Vector3::Scale(SafeInverseScale(localScale_), d);
    }
    const WorldPose& w = World();
    const Vector3 d = w.rotation.inverse() * (world - w.position);
    return Vector3::Scale(SafeInverseScale(w.scale), d);
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

// World rotation is parent times local, so the parent's inverse goes on the left; swapping the
// factors gives another rotation.
void Transform::SetRotation(Quaternion world) {
    localRotation_ = (parent_ ? parent_->rotation().inverse() * world : world).normalized();
    Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    Touch();
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) {
        Log::Error("Transform::GetChild: index " + std::to_string(i) + " out of range on '" + owner_->name +
                   "'");
        return nullptr;
    }
    return children_[static_cast<size_t>(i)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// Takes the first child of a matching name at each level and never backtracks: with two children
// "A", "A/B" fails if only the second holds "B". An empty path gives null, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

// Counts a transform as its own child, which is how SetParent also refuses to parent an object to
// itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
    // The world placement is now the local one, for this object and what hangs below it.
    Touch();
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return true;
    if (!alive() || (newParent && !newParent->alive())) {
        Log::Error("Transform::SetParent: '" + owner_->name +
                   "' or its new parent has been destroyed; not moved");
        return false;
    }
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Transform::SetParent: '" + owner_->name +
                   "' cannot become a child of its own descendant '" + newParent->owner_->name + "'");
        return false;
    }
    if (newParent && newParent->owner_->scene() != owner_->scene()) {
        Log::Error("Transform::SetParent: '" + owner_->name + "' and '" + newParent->owner_->name +
                   "' are in different scenes; move the object first");
        return false;
    }
    // Read before detaching, because afterwards the old parent no longer contributes to them.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = newParent ? newParent->InverseTransformPoint(wp) : wp;
        localRotation_ = (newParent ? newParent->rotation().inverse() * wr : wr).normalized();
        // World scale 3 under a parent of scale 2 becomes local 1.5.
        localScale_ = newParent ? Vector3::Scale(ws, SafeInverseScale(newParent->lossyScale())) : ws;
    }
    // Needed even when the local values are kept: it brings the stale flags in line with the new
    // parent. The owner is told last, once the placement is final.
    Touch();
    owner_->OnParentChanged();
    return true;
}

}  // namespace br
