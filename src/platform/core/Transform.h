#pragma once
// Placement of a game object: local position, rotation and scale relative to its parent, with
// world placement derived from the parent chain. Sibling order is the order of children.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace br {

class GameObject;
class TransformMarks;

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const { return parent_ ? World().position : localPosition_; }
    Quaternion rotation() const { return parent_ ? World().rotation : localRotation_; }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const { return parent_ ? World().scale : localScale_; }
    void SetPosition(Vector3 world);
    void SetRotation(Quaternion world);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Turns so that forward points at the target; does nothing when the target is here.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 localEulerDelta) {
        SetLocalRotation(localRotation_ * Quaternion::Euler(localEulerDelta));
    }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }

    Transform* parent() const { return parent_; }
    Transform* root();
    // Re-parents under `newParent` (null: the scene root). With `worldPositionStays` the world
    // placement is kept and the local one recomputed; otherwise the local values are kept.
    // A parent in another scene, or one of this object's own descendants, is refused with an error.
    bool SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // A direct child by name, or a descendant by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Increases whenever this placement or one of its ancestors' changes; lets systems such as
    // physics skip objects that did not move. It is the newest stamp up the parent chain, kept
    // between reads: physics reads it for every collider every step, most of which never move.
    std::uint64_t changeStamp() const { return chainStale_ ? RefreshChain() : chain_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class TransformMarks;
    // The world placement of an object with a parent, worked out from the chain as the parent's
    // placement applied to the local values, and kept until the chain's change stamp moves on
    // (stamps only ever grow, so an equal stamp means nothing up the chain changed). Objects read
    // their placement many times a step; without the cache each read multiplies the rotations of
    // every ancestor, once per level for the position alone.
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // Inline: a kept placement is read many times a step; working it out again is not.
    const WorldPose& World() const { return worldStamp_ == changeStamp() ? world_ : RefreshWorld(); }
    const WorldPose& RefreshWorld() const;
    // Stamps this transform with the newest stamp. The chain stamps below it go stale; they are
    // worked out again when read. A change marks only the descendants that were read since the
    // last one (a stale one's whole subtree is stale already), so moving an object with many
    // parts that nobody reads (an animal's figure) costs about the same as moving a single one.
    void Touch();
    void MarkStale();
    std::uint64_t RefreshChain() const;
    void DetachFromParent();

    static constexpr std::uint64_t kNoPose = ~std::uint64_t{0};
    // Read first by changeStamp(), for every collider and body each physics step.
    // Invariants: a transform that is not stale has `chain_` equal to the newest own stamp up its
    // chain; a root is never stale; a stale transform's descendants are all stale (so a fresh
    // transform's ancestors are all fresh); `childrenStale_` set means every child is stale.
    mutable bool chainStale_ = false;
    bool childrenStale_ = false;
    mutable std::uint64_t chain_ = 0;
    TransformMarks* marks_ = nullptr;  // who watches it, with its mark there
    int mark_ = -1;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::uint64_t changeStamp_ = 0;  // this transform's own
    mutable std::uint64_t worldStamp_ = kNoPose;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::one();
    mutable WorldPose world_{};
    std::vector<Transform*> children_;
};

}  // namespace br
