#pragma once
// A shape filled with a bitmap: the image spans `scaleX` x `scaleY` of the
// shape's box, centred on it, shifted by `x`, `y` whole image sizes (1 moves
// the image one width right or one height down). Beyond the image, each axis
// repeats it, mirrors it or stretches its edge pixels (`TextureWrap`).
//
// A fill takes the wrap modes of the runtime's `TextureDefaults` as they stand
// when it is made, so code that wants repeating strips sets the default,
// makes its fills and puts the default back.
#include <memory>
#include <vector>

#include "engine/display/Canvas.hpp"
#include "engine/display/Geometry.hpp"

namespace nk {

class Bitmap;

enum class TextureWrap { ClampToEdge, Repeat, MirroredRepeat };

// The engine's default wrap modes (a runtime service).
struct TextureDefaults {
    TextureWrap wrapX = TextureWrap::ClampToEdge;
    TextureWrap wrapY = TextureWrap::ClampToEdge;
};

struct ImageFill {
    std::shared_ptr<Bitmap> bitmap;
    double scaleX = 1, scaleY = 1;
    double x = 0, y = 0;
    TextureWrap wrapX = TextureWrap::ClampToEdge;
    TextureWrap wrapY = TextureWrap::ClampToEdge;

    static ImageFill of(std::shared_ptr<Bitmap> bitmap, const TextureDefaults& defaults) {
        ImageFill f;
        f.bitmap = std::move(bitmap);
        f.wrapX = defaults.wrapX;
        f.wrapY = defaults.wrapY;
        return f;
    }
};

// Textured triangles covering the triangles `tris` of the local outline `pts`
// (box: the outline's bounds), cut at the image's edges so that each piece
// maps onto one copy of the image; vertices in content coordinates under `m`.
// Appends to `out` and `indices`; allocates nothing once they have grown.
void tileImageFill(const ImageFill& fill, const std::vector<Point>& pts, const std::vector<int>& tris,
                   const Bounds& box, const Matrix& m, Color color, std::vector<Vertex>& out,
                   std::vector<int>& indices);

// The same fill of an axis-aligned rectangle drawn as whole copies of the
// image, clipped to the rectangle: scaled blits, much cheaper than textured
// triangles. False (nothing drawn) where copies cannot show it: a rotated or
// mirrored shape or image, another outline, mirrored repeats, clamped edges
// that show.
bool blitImageFill(const ImageFill& fill, const std::vector<Point>& pts, const Bounds& box, const Matrix& m,
                   Color color, BlendMode mode, Canvas& canvas);

}  // namespace nk
