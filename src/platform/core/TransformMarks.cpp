#include "platform/core/TransformMarks.h"

#include "platform/core/Transform.h"

namespace br {

TransformMarks::~TransformMarks() {
    for (Transform* t : owners_)
        if (t) t->marks_ = nullptr;
}

int TransformMarks::Watch(Transform& t) {
    if (t.marks_ == this) {
        ++users_[static_cast<std::size_t>(t.mark_)];
        return t.mark_;
    }
    if (t.marks_) return -1;
    int m;
    if (!free_.empty()) {
        m = free_.back();
        free_.pop_back();
    } else {
        m = static_cast<int>(owners_.size());
        owners_.push_back(nullptr);
        users_.push_back(0);
        marks_.push_back(0);
        taken_.push_back(0);
    }
    const auto i = static_cast<std::size_t>(m);
    owners_[i] = &t;
    users_[i] = 1;
    // Its watcher has not read it yet.
    SetIn(marks_, setList_, m);
    SetIn(taken_, takenList_, m);
    t.marks_ = this;
    t.mark_ = m;
    return m;
}

void TransformMarks::Unwatch(int mark) {
    if (mark < 0) return;
    const auto i = static_cast<std::size_t>(mark);
    if (--users_[i] > 0) return;
    if (Transform* t = owners_[i]) {
        t->marks_ = nullptr;
        t->mark_ = -1;
    } else {
        --forgotten_;
    }
    owners_[i] = nullptr;
    free_.push_back(mark);
}

void TransformMarks::Take() {
    // Only the bytes on the list are set: clearing them leaves the whole array clear.
    for (int m : takenList_) taken_[static_cast<std::size_t>(m)] = 0;
    takenList_.clear();
    taken_.swap(marks_);
    takenList_.swap(setList_);
    // A transform that went while watched has no one left to set its mark.
    if (forgotten_ > 0)
        for (std::size_t i = 0; i < owners_.size(); ++i)
            if (!owners_[i] && users_[i] > 0) SetIn(taken_, takenList_, static_cast<int>(i));
}

void TransformMarks::Forget(int mark) {
    owners_[static_cast<std::size_t>(mark)] = nullptr;
    ++forgotten_;
}

}  // namespace br
