#pragma once
// Marks that the transforms a system watches set when their world placement may have changed, so
// that the system finds the few that moved without reading every one of them (reading a transform
// is a cache miss when most of them sit still between two looks).
//
// A transform sets its mark when it is changed itself and when a change above it makes its chain
// stale; a transform that is stale already sets none, as its mark is set since it went stale unless
// it was taken without the transform being read. So a watcher must read the change stamp of every
// transform whose mark it takes, or otherwise read it again before it relies on its stamp. A mark
// is only a hint that the stamp may differ: compare the stamps as before.
#include <cstdint>
#include <vector>

namespace br {

class Transform;

class TransformMarks {
public:
    TransformMarks() = default;
    TransformMarks(const TransformMarks&) = delete;
    TransformMarks& operator=(const TransformMarks&) = delete;
    // Lets go of every transform still watched.
    ~TransformMarks();

    // Watches `t` (or adds a user to its watch) and returns its mark, set at first; -1 when another
    // set of marks watches it, for which Moved() is always true.
    int Watch(Transform& t);
    // One user fewer of `mark`; the last one lets go of the transform.
    void Unwatch(int mark);
    // Makes the marks set until now readable through Moved() and taken(), and clears them for the
    // next take.
    void Take();
    // Whether the transform of `mark` may have moved before the last Take().
    bool Moved(int mark) const { return mark < 0 || taken_[static_cast<std::size_t>(mark)] != 0; }
    // The marks for which Moved() is true since the last Take(), each once, in no order: a watcher
    // with few moving transforms among many visits only these. Marks let go of since may be among
    // them.
    const std::vector<int>& taken() const { return takenList_; }

private:
    friend class Transform;
    void Set(int mark) { SetIn(marks_, setList_, mark); }
    static void SetIn(std::vector<std::uint8_t>& bytes, std::vector<int>& list, int mark) {
        std::uint8_t& b = bytes[static_cast<std::size_t>(mark)];
        if (b) return;
        b = 1;
        list.push_back(mark);
    }
    // The transform goes while watched: its mark stays set until its users let go.
    void Forget(int mark);

    // A byte per mark, and the list of the marks whose byte is set.
    std::vector<std::uint8_t> marks_, taken_;
    std::vector<int> setList_, takenList_;
    std::vector<Transform*> owners_;
    std::vector<int> users_;
    std::vector<int> free_;
    int forgotten_ = 0;  // marks in use whose transform went
};

}  // namespace br
