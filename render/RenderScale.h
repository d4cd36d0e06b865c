// The share of the screen's resolution the 3D scene is drawn at, where filling pixels is what a
// frame waits for (a phone's GPU at device scale 3, a software renderer). It starts where the
// scene's pixels fit a budget, steps down when frames come late and back up once they have had
// room for a while, and never goes below a floor that keeps the units readable. The UI is not
// scaled: text stays sharp.
//
//   RenderScale scale;
//   scale.Resize(w, h);                 // the screen's size in pixels
//   scale.Frame(secondsSinceLastFrame); // after each drawn frame
//   renderer.SetRenderScale(scale.scale());
#pragma once

namespace render {

struct RenderScaleConfig {
    double budgetPixels = 1.1e6;  // the scene's pixels to start with
    int floorHeight = 720;        // the scene is at least this many pixels tall
    float step = 0.85f;           // each step scales the scale by this (or by its inverse)
    int window = 20;              // frames judged together
    double late = 1.25;           // a window whose mean interval passes this many display frames
    double onTime = 1.1;          // ... or stays under this many, for upAfter seconds
    double upAfter = 2;           // seconds on time that earn a step up
    double pause = 0.25;          // a gap longer than this is a pause, not a slow frame
};

class RenderScale {
public:
    explicit RenderScale(const RenderScaleConfig& config = {});

    // The screen's size in pixels: a new size starts again from the budget.
    void Resize(int width, int height);
    // The time since the previous drawn frame, in seconds.
    void Frame(double seconds);
    float scale() const { return scale_; }
    float floor() const { return floor_; }

private:
    void Step(float factor);
    // The frame interval aimed at: the display's (the shortest seen), but never more than
    // 60 frames a second, which is all the game's motion needs.
    double TargetInterval() const;

    RenderScaleConfig config_;
    int width_ = 0, height_ = 0;
    float scale_ = 1, floor_ = 1;
    double shortest_ = 0;  // the shortest interval since the size was set, 0 before any
    double windowSum_ = 0;
    int windowFrames_ = 0;
    double onTimeFor_ = 0;      // seconds of frames on time since the last change
    double upHold_ = 0;         // a step up waits at least this long after a step down
    double sinceStepUp_ = 1e9;  // seconds since the last step up
};

}  // namespace render
