// Whether a frame would show the same picture as the last one drawn: everything the frame
// hands the GPU (sizes, matrices, instances, shadows, UI vertices) is gathered here as bytes
// and compared with what the last drawn frame handed it. A frame that matches is not drawn:
// the screen keeps showing it, and an idle screen costs next to nothing.
//
//   compare.Begin();  compare.Add(&w, sizeof w);  compare.Add(vertices);
//   if (!compare.Same()) { draw(); compare.Keep(); }
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace render {

class FrameCompare {
public:
    void Begin() { now_.clear(); }
    void Add(const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        now_.insert(now_.end(), p, p + bytes);
    }
    template <class T>
    void Add(const std::vector<T>& items) {
        size_t n = items.size();
        Add(&n, sizeof n);
        if (n) Add(items.data(), n * sizeof(T));
    }
    // True when this frame's bytes are those of the frame last kept.
    bool Same() const {
        return kept_ && now_.size() == last_.size() &&
               std::memcmp(now_.data(), last_.data(), now_.size()) == 0;
    }
    // This frame was drawn: the next one is compared with it. Storage is kept and swapped, so a
    // steady frame allocates nothing.
    void Keep() {
        now_.swap(last_);
        kept_ = true;
    }
    // The next frame is drawn whatever it holds (the screen lost what was shown).
    void Forget() { kept_ = false; }

private:
    std::vector<unsigned char> now_, last_;
    bool kept_ = false;
};

}  // namespace render
