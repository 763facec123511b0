#pragma once
// Vector shapes: rectangles, rounded rectangles, circles, polygons and lines,
// with a solid, gradient or image fill and an outline.
#include <optional>
#include <vector>

#include "engine/display/Canvas.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/display/ImageFill.hpp"

namespace nk {

class Shape : public DisplayObject {
public:
    // A colour or gradient replaces an image fill.
    bool setFillColor(const Paint& paint) override;
    using DisplayObject::setFillColor;
    const Paint& fill() const { return fill_; }
    // The image replaces the colour; its scale and offset are also the numeric
    // properties "fillScaleX", "fillScaleY", "fillX" and "fillY".
    void setImageFill(ImageFill fill);
    const ImageFill* imageFill() const { return image_ ? &*image_ : nullptr; }
    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;
    void setStrokeColor(Color c);
    Color strokeColor() const { return stroke_; }
    void setStrokeWidth(double w);
    double strokeWidth() const { return strokeWidth_; }
    Bounds localBounds() const override;
    bool hitLocal(double lx, double ly) const override;

protected:
    // The outline in local coordinates, anchor applied; closed unless `openOutline`.
    virtual std::vector<Point> outline() const = 0;
    virtual bool openOutline() const { return false; }
    virtual bool filled() const { return true; }
    void drawSelf(Canvas& canvas, double alpha) const override;
    void shapeChanged() { geometryChanged(); }
    void geometryChanged() override {
        stale_ = true;
        DisplayObject::geometryChanged();
    }
    const std::vector<Point>& points() const;

    // The box that the anchor refers to, for a size w x h: [-ax*w, (1-ax)*w] x ...
    Bounds anchoredBox(double w, double h) const {
        return {-anchorX() * w, -anchorY() * h, (1 - anchorX()) * w, (1 - anchorY()) * h};
    }

private:
    Paint fill_;
    std::optional<ImageFill> image_;
    Color stroke_{0, 0, 0, 0};
    double strokeWidth_ = 0;
    mutable std::vector<Point> points_;
    mutable std::vector<int> triangles_;
    mutable Bounds bounds_;
    mutable bool stale_ = true;
    mutable std::vector<Vertex> scratch_;
    mutable std::vector<int> scratchIndices_;
};

class Rect : public Shape {
public:
    Rect(double w, double h) : w_(w), h_(h) {}
    static std::shared_ptr<Rect> create(double w, double h) { return std::make_shared<Rect>(w, h); }
    std::string typeName() const override { return "RectObject"; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { if (w != w_) { w_ = w; shapeChanged(); } }
    void setHeight(double h) override { if (h != h_) { h_ = h; shapeChanged(); } }
    bool hitLocal(double lx, double ly) const override;

protected:
    std::vector<Point> outline() const override;
    double w_, h_;
};

class RoundedRect : public Rect {
public:
    RoundedRect(double w, double h, double radius) : Rect(w, h), radius_(radius) {}
    static std::shared_ptr<RoundedRect> create(double w, double h, double r) {
        return std::make_shared<RoundedRect>(w, h, r);
    }
    double cornerRadius() const { return radius_; }
    void setCornerRadius(double r) { radius_ = r; shapeChanged(); }
    bool hitLocal(double lx, double ly) const override;

protected:
    std::vector<Point> outline() const override;

private:
    double radius_;
};

class Circle : public Shape {
public:
    explicit Circle(double radius) : r_(radius) {}
    static std::shared_ptr<Circle> create(double r) { return std::make_shared<Circle>(r); }
    std::string typeName() const override { return "CircleObject"; }
    double radius() const { return r_; }
    void setRadius(double r) { r_ = r; shapeChanged(); }
    double width() const override { return 2 * r_; }
    double height() const override { return 2 * r_; }
    void setWidth(double w) override { setRadius(w / 2); }
    void setHeight(double h) override { setRadius(h / 2); }
    bool hitLocal(double lx, double ly) const override;

protected:
    std::vector<Point> outline() const override;

private:
    double r_;
};

// A polygon of vertices given around any origin; like the platform it is
// centred on the middle of its vertices' bounding box.
class Polygon : public Shape {
public:
    explicit Polygon(std::vector<Point> vertices) : vertices_(std::move(vertices)) {}
    static std::shared_ptr<Polygon> create(std::vector<Point> v) { return std::make_shared<Polygon>(std::move(v)); }
    std::string typeName() const override { return "PolygonObject"; }

protected:
    std::vector<Point> outline() const override;

private:
    std::vector<Point> vertices_;
};

// A polyline through points relative to its position (the first point at 0, 0).
class Line : public Shape {
public:
    explicit Line(std::vector<Point> points);
    static std::shared_ptr<Line> create(std::vector<Point> p) { return std::make_shared<Line>(std::move(p)); }
    std::string typeName() const override { return "LineObject"; }
    void append(Point p);
    bool setFillColor(const Paint& paint) override;  // a line is coloured through its stroke
    using DisplayObject::setFillColor;

protected:
    std::vector<Point> outline() const override { return pts_; }
    bool openOutline() const override { return true; }
    bool filled() const override { return false; }

private:
    std::vector<Point> pts_;
};

}  // namespace nk
