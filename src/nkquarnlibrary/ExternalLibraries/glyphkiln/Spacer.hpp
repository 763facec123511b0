#pragma once
// An invisible rectangle that only takes room in its group's bounds (a bitmap
// string's line struts and box). It keeps no outline to rebuild, so resizing
// it with every new text costs nothing. Anchored at its top-left.
#include "engine/display/DisplayObject.hpp"

namespace glyphkiln {

class Spacer : public nk::DisplayObject {
public:
    Spacer(double width, double height) : w_(width), h_(height) {
        setAnchor(0, 0);
        setVisible(false);
    }
    std::string typeName() const override { return "RectObject"; }  // what scripts and dumps see
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { resize(w, h_); }
    void setHeight(double h) override { resize(w_, h); }
    nk::Bounds localBounds() const override {
        return {-anchorX() * w_, -anchorY() * h_, (1 - anchorX()) * w_, (1 - anchorY()) * h_};
    }

private:
    void resize(double w, double h) {
        if (w == w_ && h == h_) return;
        w_ = w;
        h_ = h;
        geometryChanged();
    }

    double w_, h_;
};

}  // namespace glyphkiln
